#include "screen/strings.hpp"

#include <gtest/gtest.h>

#include "main/program.hpp"
#include "session.hpp"
#include "table/table.hpp"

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

TEST(Strings, ValOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const int expected = (b >= '0' && b <= '9') ? b - '0' : 0;
    EXPECT_EQ(PfVAL(one), expected) << "byte " << b;
  }
  EXPECT_EQ(PfVAL(""), 0);
}

TEST(Strings, LastCharacterLength) {
  EXPECT_EQ(sjis_last_char_length(""), 0);
  EXPECT_EQ(sjis_last_char_length("12"), 1);
  EXPECT_EQ(sjis_last_char_length(sjis("1２")), 2);
  EXPECT_EQ(sjis_last_char_length(sjis("ｶ")), 1);  // half-width katakana is one byte
  // "ソ" is 0x83 0x5C: its trail byte is a backslash, so only a walk from the start tells.
  EXPECT_EQ(sjis_last_char_length(sjis("ソ")), 2);
  EXPECT_EQ(sjis_last_char_length(sjis("ソ\\")), 1);
  EXPECT_EQ(sjis_last_char_length("\x82"), 1);  // a lone lead byte
}

TEST(Texts, ShiftJisLengthsAreTheLayoutsColumns) {
  EXPECT_EQ(squaring::prompt_text().size(), 64u);
  EXPECT_EQ(squaring::quit_prompt_text().size(), 46u);
  EXPECT_EQ(squaring::too_long_text().size(), 44u);
  EXPECT_EQ(table::progress_message().size(), 32u);
  EXPECT_EQ(sjis_to_utf8(squaring::quit_prompt_text()),
            "終了しますか。（Ｙ＝１，はじめに＝９）　　　　");
}

TEST(Texts, Cp932KeepsBackslashAndTilde) {
  EXPECT_EQ(sjis_from_utf8("\\~"), "\\~");
  EXPECT_EQ(sjis_from_utf8("２"), "\x82\x51");
  EXPECT_THROW(sjis_from_utf8("\xF0\x9F\x98\x80"), std::runtime_error);  // an emoji
}

}  // namespace
