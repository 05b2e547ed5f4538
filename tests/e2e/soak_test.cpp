// A long session: 500 passes, a restart, 500 more, every table checked on the way and the
// program's memory no larger at the end than after its first pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "proc.hpp"
#include "screens.hpp"
#include "tmux.hpp"

namespace {

const e2e::Size kPane{80, 24};

// One pass of the one-digit number d, then "-" to take the digit off again.
testing::AssertionResult pass(e2e::Tmux& t, int pass_number) {
  const std::string d = std::to_string(pass_number % 10);
  t.type(d);
  t.keys("Enter");
  std::vector<std::string> rows = e2e::reference_table(d, 80);
  // After the 500th pass the quit prompt is printed over the table's last row.
  const bool last = pass_number % 500 == 499;
  if (last) rows = e2e::with_quit_prompt(rows);
  auto drawn = t.wait_for_screen(e2e::pass_screen(d, rows, kPane));
  if (!drawn || last) return drawn << " (pass " << pass_number << ")";
  t.type("-");
  t.keys("Enter");
  return t.wait_for_screen(e2e::prompt_screen("", "", kPane));  // the table blanked by "-"
}

TEST(Soak, ThousandPassesWithARestartInBetween) {
  e2e::Tmux t(e2e::sized(kPane.cols, kPane.rows));
  const int pid = t.pid();
  ASSERT_TRUE(pass(t, 0));
  const long first = e2e::resident_kib(pid);
  for (int round = 0; round < 2; ++round) {
    for (int p = round == 0 ? 1 : 0; p < 500; ++p) ASSERT_TRUE(pass(t, p));
    if (round == 0) {
      t.type("9");
      ASSERT_TRUE(t.wait_for_screen(e2e::first_screen("", kPane)));  // the screen cleared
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
