#include "screen/locale.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/locale_guard.hpp"

namespace {

using encoding::Charset;

TEST(TerminalLocale, CodesetOfALocaleName) {
  EXPECT_EQ(textscreen::codeset_of("ja_JP.eucJP"), "eucJP");
  EXPECT_EQ(textscreen::codeset_of("ja_JP.SJIS@euro"), "SJIS");
  EXPECT_EQ(textscreen::codeset_of("C.UTF-8"), "UTF-8");
  EXPECT_EQ(textscreen::codeset_of("ja_JP"), "");
  EXPECT_EQ(textscreen::codeset_of("C"), "");
}

// The variables in setlocale's order, the first set and not empty winning, and the charset
// read from the name even where the system has no such locale.
TEST(TerminalLocale, CharsetFromTheEnvironment) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    Charset charset;
  };
  const Case cases[] = {
      {nullptr, nullptr, "ja_JP.SJIS", Charset::ShiftJis},
      {nullptr, nullptr, "ja_JP.eucJP", Charset::EucJp},
      {"", "ja_JP.eucJP", "ja_JP.SJIS", Charset::EucJp},
      {"C.UTF-8", "ja_JP.eucJP", nullptr, Charset::Utf8},
      {nullptr, nullptr, "C", Charset::Utf8},
      {nullptr, nullptr, nullptr, Charset::Utf8},
      // The winning one names no charset of ours: the later ones do not overrule it.
      {"C", nullptr, "ja_JP.eucJP", Charset::Utf8},
      {nullptr, "POSIX", "ja_JP.SJIS", Charset::Utf8},
  };
  const test_support::LocaleGuard guard;
  const auto set = [](const char* name, const char* value) {
    test_support::LocaleGuard::set(name, value ? std::optional<std::string>(value) : std::nullopt);
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.lc_all);
    set("LC_CTYPE", c.lc_ctype);
    set("LANG", c.lang);
    EXPECT_EQ(textscreen::terminal_charset(), c.charset)
        << (c.lc_all ? c.lc_all : "-") << ' ' << (c.lc_ctype ? c.lc_ctype : "-") << ' '
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
