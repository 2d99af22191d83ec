#pragma once
#include <vector>

#include "low/helper.h"
