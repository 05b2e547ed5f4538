#include "encoding/sjis.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "session.hpp"

namespace {

using namespace encoding;

TEST(ShiftJis, LastCharacterLength) {
  EXPECT_EQ(sjis_last_char_length(""), 0);
  EXPECT_EQ(sjis_last_char_length("12"), 1);
  EXPECT_EQ(sjis_last_char_length(sjis("1２")), 2);
  EXPECT_EQ(sjis_last_char_length(sjis("ｶ")), 1);  // half-width katakana is one byte
  // "ソ" is 0x83 0x5C: its trail byte is a backslash, so only a walk from the start tells.
  EXPECT_EQ(sjis_last_char_length(sjis("ソ")), 2);
  EXPECT_EQ(sjis_last_char_length(sjis("ソ\\")), 1);
  EXPECT_EQ(sjis_last_char_length("\x82"), 1);  // a lone lead byte
}

TEST(ShiftJis, Cp932KeepsBackslashAndTilde) {
  EXPECT_EQ(sjis_from_utf8("\\~"), "\\~");
  EXPECT_EQ(sjis_from_utf8("２"), "\x82\x51");
  EXPECT_THROW(sjis_from_utf8("\xF0\x9F\x98\x80"), std::runtime_error);  // an emoji
}

}  // namespace
