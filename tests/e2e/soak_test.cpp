// A long session: 500 passes, a restart, 500 more, every table checked on the way and the
// program's memory no larger at the end than after its first pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

// The square of the candidate d.9 as the result row shows it.
std::string last_result_row(int d) {
  std::string sq = std::to_string((10 * d + 9) * (10 * d + 9));
  sq.insert(0, 4 - sq.size(), '0');
  if (sq[0] == '0') sq.erase(0, 1);
  return sq.substr(0, sq.size() - 2) + "." + sq.substr(sq.size() - 2);
}

// One pass of the one-digit number d, then "-" to take the digit off again.
testing::AssertionResult pass(e2e::Tmux& t, int pass_number) {
  const int d = pass_number % 10;
  t.type(std::to_string(d));
  t.keys("Enter");
  const std::string row23 = last_result_row(d);
  auto drawn = t.wait_for(
      [&](const e2e::Screen& s) {
        return s.size() > 23 && s[4] == std::to_string(d) + ".0" && s[23].rfind(row23, 0) == 0;
      },
      "the table of a digit");
  if (!drawn) return drawn << " (pass " << pass_number << ")";
  if (pass_number % 500 == 499) return testing::AssertionSuccess();  // the quit prompt is up
  t.type("-");
  t.keys("Enter");
  return t.wait_for_row(4, "");  // the table blanked by "-"
}

TEST(Soak, ThousandPassesWithARestartInBetween) {
  e2e::Tmux t(e2e::sized(80, 24));
  const int pid = t.pid();
  ASSERT_TRUE(pass(t, 0));
  const long first = e2e::resident_kib(pid);
  for (int round = 0; round < 2; ++round) {
    for (int p = round == 0 ? 1 : 0; p < 500; ++p) ASSERT_TRUE(pass(t, p));
    // The quit prompt after the 500th pass, from column 5 over its last row (9.9 squared).
    ASSERT_TRUE(t.wait_for_row(23, "98.01" + kQuit.substr(5)));
    if (round == 0) {
      t.type("9");
      ASSERT_TRUE(t.wait_for_row(23, ""));  // the screen cleared
    }
  }
  const long last = e2e::resident_kib(pid);
  RecordProperty("rss_first_pass_kib", static_cast<int>(first));
  RecordProperty("rss_end_kib", static_cast<int>(last));
  std::printf("resident memory: %ld KiB after the first pass, %ld KiB at the end\n", first, last);
#ifndef SQUARING_SANITIZED
  EXPECT_LE(last, first + 256) << "resident memory grew from " << first << " KiB to " << last;
#else
  // AddressSanitizer keeps freed memory in quarantine, so memory is measured without it.
  std::printf("(not compared: built with sanitizers)\n");
#endif
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
}

}  // namespace
