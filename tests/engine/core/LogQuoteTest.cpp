// Quoting outside text in log messages: nothing can start a line of its own,
// bytes that are not UTF-8 show as escapes, long text is cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace tp {
namespace {

TEST(LogQuote, EscapesControlsAndBadBytesAndCutsLongText) {
  const struct {
    std::string in;
    std::size_t max;
    std::string out;
  } cases[] = {
      {"plain text", kLogQuoteMax, "plain text"},
      {"a\n[info] forged", kLogQuoteMax, "a\\n[info] forged"},
      {"tab\tcr\r bell\x07 del\x7f", kLogQuoteMax, "tab\\tcr\\r bell\\x07 del\\x7f"},
      {"caf\xc3\xa9 \xe2\x9c\x93", kLogQuoteMax, "caf\xc3\xa9 \xe2\x9c\x93"},  // UTF-8 stays
      {"bad \xff\xc3 end", kLogQuoteMax, "bad \\xff\\xc3 end"},                // not UTF-8
      {"overlong \xc0\xaf surrogate \xed\xa0\x80", kLogQuoteMax, "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
      {std::string(1000, 'x'), 5, "xxxxx... (1000 bytes in all)"},
      {"ab\xc3\xa9", 3, "ab... (4 bytes in all)"},  // a character the cut would split is left out whole
      {std::string("nul\0byte", 8), kLogQuoteMax, "nul\\x00byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogQuote(c.in, c.max), c.out) << c.in.substr(0, 40);
}

}  // namespace
}  // namespace tp
