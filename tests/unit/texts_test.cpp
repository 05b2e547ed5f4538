#include <gtest/gtest.h>

#include "encoding/sjis.hpp"
#include "main/help.hpp"
#include "main/program.hpp"
#include "table/table.hpp"
#include "tests/support/texts.hpp"

namespace {

using encoding::sjis_to_utf8;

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

// The help must fit the screen it is shown on: every line within 80 columns, all of them
// within the 24 rows, and each one a whole number of Shift_JIS characters.
TEST(Texts, HelpFitsTheScreen) {
  const auto& lines = squaring::help_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), 24u);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u) << sjis_to_utf8(line);
    EXPECT_EQ(sjis_to_utf8(line).find('?'), std::string::npos) << sjis_to_utf8(line);
  }
}

}  // namespace
