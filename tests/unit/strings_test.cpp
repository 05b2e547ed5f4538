#include "strings/strings.hpp"

#include <gtest/gtest.h>

namespace {

using namespace textscreen;

TEST(Strings, LeftAndMidPastTheEdges) {
  EXPECT_EQ(PfLEFT24("1.41", 3), "1.4");
  EXPECT_EQ(PfLEFT24("1.41", 9), "1.41");
  EXPECT_EQ(PfLEFT24("", -1), "");
  EXPECT_EQ(PfLEFT24("12", -1), "");
  EXPECT_EQ(PfMID24("1.41", 2, 1), ".");
  EXPECT_EQ(PfMID24("1.41", 5, 1), "");
  EXPECT_EQ(PfMID24("", 1, 1), "");
}

TEST(Strings, ValOfOneByte) {
  const std::pair<std::string, int> digits[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
                                                {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}};
  for (const auto& [text, value] : digits) EXPECT_EQ(PfVAL(text), value) << text;
  // Every other byte is 0: those either side of the digits, a point, a minus, NUL, a lone lead
  // byte, half-width katakana, the top byte; and so is no byte at all.
  const std::string others[] = {"/",    ":",    "",    " ", "a", ".", "-", std::string(1, '\0'),
                                "\x82", "\xB5", "\xFF"};
  for (const std::string& text : others)
    EXPECT_EQ(PfVAL(text), 0) << "byte string \"" << text << "\"";
}

}  // namespace
