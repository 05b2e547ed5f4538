// The program's own width table against glibc's wcwidth, which the terminal program measured
// with before: every character CP932 decodes to must take the columns glibc gives it.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "encoding/sjis.hpp"
#include "screen/widths.hpp"
#include "tests/support/locale_guard.hpp"

namespace {

TEST(WidthsGlibc, EveryCp932CharacterTakesTheColumnsWcwidthGives) {
  const test_support::LocaleGuard locale("C.UTF-8");
  ASSERT_TRUE(locale.ok());
  int checked = 0;
  int differ = 0;
  auto check = [&](const std::string& code) {
    const auto wc = encoding::wide_from_sjis(code);
    if (!wc) return;
    ++checked;
    const int glibc = wcwidth(static_cast<wchar_t>(*wc));
    if (textscreen::columns_of(*wc) != glibc && ++differ <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(*wc) << ": glibc gives "
                    << std::dec << glibc << ", the table " << textscreen::columns_of(*wc);
  };
  for (int first = 0; first < 0x100; ++first) {
    check(std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 0x100; ++second)
      check(std::string{static_cast<char>(first), static_cast<char>(second)});
  }
  EXPECT_EQ(differ, 0);
  // The two-byte codes were decoded too, the user-defined rows' 1880 among them.
  EXPECT_GT(checked, 9000);
}

}  // namespace
