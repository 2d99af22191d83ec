#pragma once
#include <string>

namespace zelkov {

// Numbers as the vector writers write them (PDF content, SVG path data): rounded to `decimals`
// digits after the point (halves to even), trailing zeros dropped, no "-0". Followed by a space.
void PutNumber(std::string& out, double value, int decimals);
void PutInt(std::string& out, long long value);

}  // namespace zelkov
