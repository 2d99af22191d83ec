/*
 * Checks that LineExcerpt turns the raw bytes of one line, in UTF-8 or CP932, into readable text
 * with control characters written as escapes.
 */
#include "text/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_codec.h"

namespace zelkov {
namespace {

TEST(LineExcerpt, DecodesTheLineAsItsFileIsReadAndShowsWhatCannotBeSeen) {
  // Must be longer than kMessageExcerptBytes, or the last case would show no cut and no ellipsis.
  const std::string long_line(10000, '5');
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"丹沢 35.5", "丹沢 35.5"},
      {EncodeText("丹沢 35.5", TextEncoding::kCp932), "丹沢 35.5"},
      {std::string("53\0"
                   "39",
                   5),
       "53\\039"},
      {"a\tb\x1F", "a\\tb\\x1F"},
      {long_line, std::string(kMessageExcerptBytes, '5') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(LineExcerpt(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace zelkov
