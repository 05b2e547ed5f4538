#include "encoding/charset.hpp"

#include <gtest/gtest.h>

#include <string>

#include "encoding/sjis.hpp"
#include "tests/support/iconv.hpp"

namespace {

using encoding::Charset;

TEST(Charset, NamedByTheLocalesCodeset) {
  const std::pair<const char*, std::optional<Charset>> cases[] = {
      {"UTF-8", Charset::Utf8},         {"utf8", Charset::Utf8},
      {"eucJP", Charset::EucJp},        {"EUC-JP", Charset::EucJp},
      {"ujis", Charset::EucJp},         {"SJIS", Charset::ShiftJis},
      {"Shift_JIS", Charset::ShiftJis}, {"CP932", Charset::ShiftJis},
      {"ISO-8859-1", std::nullopt},     {"", std::nullopt}};
  for (const auto& [name, charset] : cases)
    EXPECT_EQ(encoding::charset_named(name), charset) << name;
}

// Every two-byte Shift_JIS code of the JIS X 0208 leads against glibc's own conversion, which
// goes through Unicode: the arithmetic must give the same EUC-JP bytes for each character that
// both encodings have, and come back to the same code for every one.
TEST(Charset, EucJpAsGlibcConvertsIt) {
  test_support::Iconv to_euc("EUC-JP", "SHIFT_JIS");
  ASSERT_TRUE(to_euc.ok());
  int compared = 0;
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const auto ours = encoding::eucjp_from_sjis(code);
      ASSERT_TRUE(ours) << std::hex << lead << ' ' << trail;
      EXPECT_EQ(encoding::sjis_from_eucjp(*ours), code) << std::hex << lead << ' ' << trail;
      if (const auto glibc = to_euc.convert(code.data(), code.size())) {
        EXPECT_EQ(*ours, *glibc) << std::hex << lead << ' ' << trail;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 6000);  // the JIS X 0208 characters, all of them compared
}

TEST(Charset, EucJpSingleBytesAndWhatItCannotHold) {
  EXPECT_EQ(encoding::eucjp_from_sjis("7"), "7");
  EXPECT_EQ(encoding::eucjp_from_sjis("\xB6"), "\x8E\xB6");  // half-width katakana ｶ
  EXPECT_EQ(encoding::sjis_from_eucjp("\x8E\xB6"), "\xB6");
  EXPECT_EQ(encoding::sjis_from_eucjp("\xA3\xB2"), "\x82\x51");    // ２
  EXPECT_EQ(encoding::eucjp_from_sjis("\xFA\x40"), std::nullopt);  // an IBM extension
  EXPECT_EQ(encoding::sjis_from_eucjp("\x8E\x41"), std::nullopt);
  EXPECT_EQ(encoding::sjis_from_eucjp("\xA3"), std::nullopt);
  const std::pair<unsigned char, std::size_t> lengths[] = {
      {'7', 1}, {0x8E, 2}, {0xA3, 2}, {0xFE, 2}, {0x8F, 3}, {0x80, 0}, {0xA0, 0}, {0xFF, 0}};
  for (const auto& [lead, length] : lengths)
    EXPECT_EQ(encoding::eucjp_sequence_length(lead), length) << int{lead};
}

TEST(Charset, TextKeepsItsWidthInEveryCharset) {
  const std::string text = encoding::sjis_from_utf8("1.41２ｶ") + "\xFA\x40";
  EXPECT_EQ(encoding::sjis_to_charset(text, Charset::ShiftJis), text);
  EXPECT_EQ(encoding::sjis_to_charset(text, Charset::EucJp), "1.41\xA3\xB2\x8E\xB6??");
  EXPECT_EQ(encoding::sjis_to_charset(text, Charset::Utf8), "1.41２ｶ\u2170");
  // A lead byte without its trail is no character in any of them: sent as it is, a Shift_JIS
  // terminal would join it with the byte after it and shift the rest of the row.
  for (const Charset charset : {Charset::ShiftJis, Charset::EucJp, Charset::Utf8})
    EXPECT_EQ(encoding::sjis_to_charset("\x82 1", charset), "? 1") << static_cast<int>(charset);
}

}  // namespace
