#include "screen/strings.hpp"

#include <gtest/gtest.h>

#include "main/program.hpp"
#include "session.hpp"
#include "table/table.hpp"
#include "tests/support/texts.hpp"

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
  // As they show on the screen, from the columns they are printed at.
  EXPECT_EQ(sjis_to_utf8(squaring::prompt_text()), kPrompt.substr(10));
  EXPECT_EQ(sjis_to_utf8(squaring::quit_prompt_text()), kQuit.substr(5));
  EXPECT_EQ(sjis_to_utf8(squaring::too_long_text()), kTooLong.substr(5));
  EXPECT_EQ(sjis_to_utf8(table::progress_message()), kProgress.substr(10));
}

TEST(Texts, Cp932KeepsBackslashAndTilde) {
  EXPECT_EQ(sjis_from_utf8("\\~"), "\\~");
  EXPECT_EQ(sjis_from_utf8("２"), "\x82\x51");
  EXPECT_THROW(sjis_from_utf8("\xF0\x9F\x98\x80"), std::runtime_error);  // an emoji
}

}  // namespace
