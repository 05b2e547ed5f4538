// What the page's terminal emulator is sent: only the rows that changed, each whole, with the
// column put right after every two-byte character.
#include "web/page_output.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "session.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kHighlight;
using textscreen::kNormal;
using web::PageOutput;

// What one update appends, in UTF-8.
std::string sent(PageOutput& page, const Canvas& canvas,
                 std::optional<std::pair<int, int>> cursor) {
  std::string out;
  page.update(out, canvas, cursor);
  return out;
}

int rows_sent(const std::string& out) {
  int rows = 0;
  for (auto at = out.find("\x1b[2K"); at != std::string::npos; at = out.find("\x1b[2K", at + 1))
    ++rows;
  return rows;
}

TEST(PageOutput, SendsOnlyTheRowsThatChanged) {
  Canvas canvas;
  canvas.clear();
  PageOutput page;
  const std::string first = sent(page, canvas, std::pair{0, 0});
  EXPECT_TRUE(first.starts_with("\x1b[?7l"));  // nothing wraps
  EXPECT_EQ(rows_sent(first), textscreen::kRows);
  EXPECT_EQ(sent(page, canvas, std::pair{3, 1}), "\x1b[2;4H");

  canvas.write(0, 5, "12", kNormal);
  EXPECT_EQ(sent(page, canvas, std::nullopt), "\x1b[6H\x1b[0m\x1b[2K12");
  canvas.write(0, 5, "  ", kNormal);
  EXPECT_EQ(sent(page, canvas, std::nullopt), "\x1b[6H\x1b[0m\x1b[2K");
  canvas.write(0, 5, "  ", kNormal);  // written again alike: nothing to send
  EXPECT_EQ(sent(page, canvas, std::nullopt), "");
  // Each update adds to what the page is still to be handed, after it.
  std::string unsent = "kept";
  canvas.write(0, 6, "3", kNormal);
  page.update(unsent, canvas, std::pair{1, 6});
  EXPECT_EQ(unsent, "kept\x1b[7H\x1b[0m\x1b[2K3\x1b[7;2H");
  // The cursor is kept off the 82nd column, which the screen does not have.
  EXPECT_EQ(sent(page, canvas, std::pair{81, 23}), "\x1b[24;81H");

  page.forget();
  EXPECT_EQ(rows_sent(sent(page, canvas, std::nullopt)), textscreen::kRows);
}

TEST(PageOutput, PinsTheColumnAfterTwoByteCharactersAndColoursTheHighlight) {
  Canvas canvas;
  canvas.clear();
  PageOutput page;
  sent(page, canvas, std::nullopt);
  canvas.write(0, 2, sjis("２乗"), kHighlight);
  canvas.write(4, 2, "1", kNormal);
  canvas.write(79, 3, sjis("乗"), kNormal);  // ends at the right edge: nothing to pin
  EXPECT_EQ(sent(page, canvas, std::nullopt),
            "\x1b[3H\x1b[0m\x1b[2K\x1b[33m２\x1b[3G乗\x1b[5G\x1b[39m1"
            "\x1b[4H\x1b[0m\x1b[2K" +
                std::string(79, ' ') + "乗");
}

}  // namespace
