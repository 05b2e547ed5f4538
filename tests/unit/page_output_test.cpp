// What the page's terminal emulator is sent: only the rows that changed, each whole, with the
// column put right after every two-byte character.
#include "web/page_output.hpp"

#include <gtest/gtest.h>

#include <string>

#include "session.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kHighlight;
using textscreen::kNormal;
using web::PageOutput;

int rows_sent(const std::u32string& out) {
  int rows = 0;
  for (auto at = out.find(U"\x1b[2K"); at != std::u32string::npos;
       at = out.find(U"\x1b[2K", at + 1))
    ++rows;
  return rows;
}

TEST(PageOutput, SendsOnlyTheRowsThatChanged) {
  Canvas canvas;
  canvas.clear();
  PageOutput page;
  const std::u32string first = page.update(canvas, std::pair{0, 0});
  EXPECT_TRUE(first.starts_with(U"\x1b[?7l"));  // nothing wraps
  EXPECT_EQ(rows_sent(first), textscreen::kRows);
  EXPECT_EQ(page.update(canvas, std::pair{3, 1}), U"\x1b[2;4H");

  canvas.write(0, 5, "12", kNormal);
  EXPECT_EQ(page.update(canvas, std::nullopt), U"\x1b[6H\x1b[0m\x1b[2K12");
  canvas.write(0, 5, "  ", kNormal);
  EXPECT_EQ(page.update(canvas, std::nullopt), U"\x1b[6H\x1b[0m\x1b[2K");
  // The cursor is kept off the 82nd column, which the screen does not have.
  EXPECT_EQ(page.update(canvas, std::pair{81, 23}), U"\x1b[24;81H");

  page.forget();
  EXPECT_EQ(rows_sent(page.update(canvas, std::nullopt)), textscreen::kRows);
}

TEST(PageOutput, PinsTheColumnAfterTwoByteCharactersAndColoursTheHighlight) {
  Canvas canvas;
  canvas.clear();
  PageOutput page;
  page.update(canvas, std::nullopt);
  canvas.write(0, 2, sjis("２乗"), kHighlight);
  canvas.write(4, 2, "1", kNormal);
  canvas.write(79, 3, sjis("乗"), kNormal);  // ends at the right edge: nothing to pin
  EXPECT_EQ(page.update(canvas, std::nullopt),
            U"\x1b[3H\x1b[0m\x1b[2K\x1b[33m２\x1b[3G乗\x1b[5G\x1b[39m1"
            U"\x1b[4H\x1b[0m\x1b[2K" +
                std::u32string(79, U' ') + U"乗");
}

}  // namespace
