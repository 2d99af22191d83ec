#include "low/helper.h"

#include "high/view.h"  // reaches up
