/*
 * Drives a screen through its print calls alone, with no keys typed, and reads the outcome from
 * its cursor and canvas.
 */
#include "screen/screen.hpp"

#include <gtest/gtest.h>

#include "screen/memory_backend.hpp"
#include "session.hpp"

namespace {

TEST(Screen, EndingLinesOnTheLastRowNeverScrolls) {
  textscreen::MemoryBackend keys;
  textscreen::Screen screen(keys);
  screen.PsCLS();
  screen.PsLOCATE(0, 22);
  screen.PsPRINTs("row 22");
  screen.PsPRINTend();
  screen.PsPRINTs("row 23");
  screen.PsPRINTend();
  screen.PsPRINTend();
  screen.PsPRINTs("again");
  EXPECT_EQ(screen.cursor_row(), 23);
  EXPECT_EQ(screen.canvas().row_text(22), "row 22");
  // "again" overwrites "row 2" from column 0 and the 3 stays, so ending a line here clears
  // nothing.
  EXPECT_EQ(screen.canvas().row_text(23), "again3");
}

TEST(Screen, PrintAdvancesCursorAndUsesTextColour) {
  textscreen::MemoryBackend keys;
  textscreen::Screen screen(keys);
  screen.PsCLS();
  screen.PsCOLOR(7, 0, 7, 0);
  screen.PsLOCATE(3, 4);
  screen.PsPRINTs(sjis("終"));
  screen.PsCOLOR(6);
  screen.PsPRINTs("7");
  // Column 3, plus two for 終 and one for the digit.
  EXPECT_EQ(screen.cursor_col(), 6);
  EXPECT_EQ(screen.canvas().row_text(4), "   終7");
  EXPECT_EQ(screen.canvas().row_colours(4), "777776");
}

}  // namespace
