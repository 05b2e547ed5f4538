// The Windows console's drawing: rows sent only when they change, each in short pieces placed
// on their own, the right edge and a small window marked, and the cells for a legacy console.
#include "windows/console_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encoding/sjis.hpp"
#include "screen/size_notice.hpp"
#include "tests/support/texts.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kHighlight;
using textscreen::kNormal;
using windows::ConsoleOutput;
using windows::Piece;
using windows::Size;

std::string sjis(const char* utf8) { return encoding::sjis_from_utf8(utf8); }

Canvas blank() {
  Canvas canvas;
  canvas.clear();
  return canvas;
}

std::vector<std::u16string> texts(const std::vector<Piece>& pieces) {
  std::vector<std::u16string> out;
  out.reserve(pieces.size());
  for (const Piece& p : pieces) out.push_back(p.text);
  return out;
}

// The rows that are erased, which are the rows sent.
std::vector<int> rows_sent(const std::vector<Piece>& pieces) {
  std::vector<int> rows;
  for (const Piece& p : pieces)
    if (p.text.ends_with(u"\x1b[2K")) rows.push_back(p.row);
  return rows;
}

TEST(ConsoleOutput, SendsEveryRowFirstThenOnlyTheRowsThatChange) {
  ConsoleOutput output;
  Canvas canvas = blank();
  const auto first = output.update(canvas, Size{});
  EXPECT_EQ(first.front().text, ConsoleOutput::kEnter);  // the alternate screen, no wrapping
  EXPECT_EQ(rows_sent(first).size(), 24U);
  EXPECT_TRUE(output.update(canvas, Size{}).empty());
  canvas.write(0, 5, "1.41", kNormal);
  EXPECT_EQ(rows_sent(output.update(canvas, Size{})), std::vector<int>{5});
  // A new size, or a console whose contents are unknown, gets every row again.
  EXPECT_EQ(rows_sent(output.update(canvas, Size{100, 30})).size(), 24U);
  output.forget();
  const auto again = output.update(canvas, Size{100, 30});
  EXPECT_EQ(rows_sent(again).size(), 24U);
  EXPECT_NE(again.front().text, ConsoleOutput::kEnter);  // entered once, left once
}

TEST(ConsoleOutput, WritesShortPiecesEachPlacedByItsOwnPosition) {
  ConsoleOutput output;
  output.update(blank(), Size{});
  Canvas canvas = blank();
  canvas.write(0, 2, sjis("２乗"), kHighlight);
  canvas.write(5, 2, "1.41", kNormal);
  canvas.write(10, 2, sjis("○x"), kNormal);  // one column in glibc: a space keeps its two
  canvas.write(0, 3, std::string(40, '7'), kNormal);
  const std::vector<std::u16string> expected = {
      u"\x1b[3;1H\x1b[0m\x1b[2K",
      u"\x1b[3;1H\x1b[0;38;5;131m２",
      u"\x1b[3;3H\x1b[0;38;5;131m乗",
      u"\x1b[3;6H\x1b[0m1.41",
      u"\x1b[3;11H\x1b[0m○ ",
      u"\x1b[3;13H\x1b[0mx",
      u"\x1b[4;1H\x1b[0m\x1b[2K",
      u"\x1b[4;1H\x1b[0m" + std::u16string(16, u'7'),
      u"\x1b[4;17H\x1b[0m" + std::u16string(16, u'7'),
      u"\x1b[4;33H\x1b[0m" + std::u16string(8, u'7'),
  };
  const auto pieces = output.update(canvas, Size{});
  EXPECT_EQ(texts(pieces), expected);
  for (const Piece& p : pieces) EXPECT_LE(p.text.size(), 40U);  // short enough never to wrap
}

TEST(ConsoleOutput, MarksARowCutAtTheWindowsRightEdge) {
  Canvas canvas = blank();
  canvas.write(0, 0, std::string(81, '9'), kNormal);  // the longest result row
  canvas.write(77, 1, "ab" + sjis("乗"), kNormal);    // a character the mark would halve
  canvas.write(0, 2, std::string(80, '8'), kNormal);  // fits exactly
  ConsoleOutput output;
  const auto pieces = output.update(canvas, Size{80, 24});
  auto row_pieces = [&](int row) {
    std::vector<std::u16string> out;
    for (const Piece& p : pieces)
      if (p.row == row && !p.text.ends_with(u"\x1b[2K") && p.text != ConsoleOutput::kEnter)
        out.push_back(p.text);
    return out;
  };
  EXPECT_EQ(row_pieces(0).back(), u"\x1b[1;80H\x1b[0;7m>\x1b[0m");
  EXPECT_EQ(row_pieces(0)[row_pieces(0).size() - 2],
            u"\x1b[1;65H\x1b[0m" + std::u16string(15, u'9'));
  EXPECT_EQ(row_pieces(1),
            (std::vector<std::u16string>{u"\x1b[2;78H\x1b[0mab", u"\x1b[2;80H\x1b[0;7m>\x1b[0m"}));
  EXPECT_EQ(row_pieces(2).back(), u"\x1b[3;65H\x1b[0m" + std::u16string(16, u'8'));
  // Wide enough, nothing is cut.
  ConsoleOutput wide;
  for (const Piece& p : wide.update(canvas, Size{120, 30}))
    EXPECT_EQ(p.text.find(u'>'), std::u16string::npos);
}

TEST(ConsoleOutput, ASmallWindowGetsTheNoticeOnItsLastRow) {
  Canvas canvas = blank();
  for (int row = 0; row < textscreen::kRows; ++row) canvas.write(0, row, "x", kNormal);
  ConsoleOutput output;
  const auto pieces = output.update(canvas, Size{60, 20});
  std::vector<int> rows(rows_sent(pieces));
  ASSERT_EQ(rows.size(), 19U);  // rows 0 to 18 of the canvas, then the notice
  EXPECT_EQ(rows.back(), 18);
  const std::u16string& notice = pieces.back().text;
  EXPECT_TRUE(notice.starts_with(u"\x1b[20;1H\x1b[0m\x1b[2K\x1b[20;1H\x1b[0;7m")) << notice.size();
  EXPECT_NE(notice.find(u"80x24"), std::u16string::npos);
  EXPECT_NE(notice.find(u"60x20"), std::u16string::npos);
  EXPECT_EQ(textscreen::size_notice(60, 20),
            "画面が小さすぎます（80x24 以上が必要、いまは 60x20）");
  // A window too narrow for the whole notice gets as much as fits, no half character.
  ConsoleOutput narrow;
  const std::u16string cut = narrow.update(canvas, Size{9, 10}).back().text;
  EXPECT_TRUE(cut.ends_with(u"画面が小\x1b[0m")) << cut.size();
}

// The highlight follows the console's background once it is known, by the rule every edition
// shares: in escape sequences a colour of the 256, in a legacy console's cells one of the 8,
// its bits blue, green, red; either way everything is sent again in the new colour.
TEST(ConsoleOutput, HighlightFollowsTheBackground) {
  Canvas canvas = blank();
  canvas.write(0, 0, "4", kHighlight);
  struct Case {
    std::optional<bool> dark;
    const char16_t* sequence;
    std::uint16_t attributes;
  };
  for (const Case& c :
       {Case{std::nullopt, u"\x1b[0;38;5;131m4", 0x0005}, Case{true, u"\x1b[0;38;5;136m4", 0x0006},
        Case{false, u"\x1b[0;38;5;130m4", 0x0005}}) {
    ConsoleOutput output;
    output.update(canvas, Size{});
    output.set_background(c.dark);
    const auto pieces = output.update(canvas, Size{});
    EXPECT_EQ(rows_sent(pieces).size(), 24U);
    EXPECT_TRUE(std::ranges::any_of(pieces, [&](const Piece& p) {
      return p.text.ends_with(c.sequence);
    })) << c.attributes;
    EXPECT_EQ(output.cells(canvas, Size{})[0][0], (windows::ConsoleCell{u'4', c.attributes}));
  }
}

TEST(ConsoleOutput, CellsForALegacyConsoleGiveTwoCellCharactersBothHalves) {
  Canvas canvas = blank();
  canvas.write(0, 0, sjis("２"), kHighlight);
  canvas.write(2, 0, sjis("○"), kNormal);
  canvas.write(4, 0, "7", kNormal);
  canvas.write(0, 1, std::string(81, '9'), kNormal);
  ConsoleOutput output;
  const auto window = output.cells(canvas, Size{80, 24});
  ASSERT_EQ(window.size(), 24U);
  const auto& cells = window[0];
  ASSERT_EQ(cells.size(), 80U);
  using windows::ConsoleCell;
  constexpr std::uint16_t kMagenta = 0x0005;  // red and blue: reads on white and black
  EXPECT_EQ(cells[0], (ConsoleCell{u'２', kMagenta | windows::kAttrLeading}));
  EXPECT_EQ(cells[1], (ConsoleCell{u'２', kMagenta | windows::kAttrTrailing}));
  EXPECT_EQ(cells[2], (ConsoleCell{u'○', windows::kAttrNormal}));
  EXPECT_EQ(cells[3], (ConsoleCell{u' ', windows::kAttrNormal}));
  EXPECT_EQ(cells[4], (ConsoleCell{u'7', windows::kAttrNormal}));
  EXPECT_EQ(cells[5], (ConsoleCell{u' ', windows::kAttrNormal}));
  const auto& cut = window[1];
  EXPECT_EQ(cut[78], (ConsoleCell{u'9', windows::kAttrNormal}));
  EXPECT_EQ(cut[79], (ConsoleCell{u'>', windows::kAttrNormal | windows::kAttrReverse}));
}

// The text a console shows of a row: its pieces' characters without their escape sequences,
// blanks left out as the pieces leave them out.
std::u16string row_text(const std::vector<Piece>& pieces, int row) {
  std::u16string text;
  for (const Piece& p : pieces) {
    if (p.row != row) continue;
    for (std::size_t i = 0; i < p.text.size(); ++i) {
      if (p.text[i] != u'\x1b') {
        text += p.text[i];
        continue;
      }
      i += 2;  // past "ESC[" and its parameters, to the final byte
      while (i < p.text.size() && p.text[i] >= u'0' && p.text[i] <= u'?') ++i;
    }
  }
  return text;
}

// On a window smaller than the screen, the quit prompt on the canvas's last row is in the
// view, above the notice, and the cursor after it is inside the window: by escape sequences
// and by the legacy console's cells alike.
TEST(ConsoleOutput, ASmallWindowFollowsTheCursorToTheQuitPrompt) {
  struct Case {
    Size size;
    int left;  // the view's first column, the canvas's cursor being at column 51
  };
  const std::u16string prompt = u"はじめに＝９）";
  for (const Case& c : {Case{{80, 20}, 0}, Case{{60, 20}, 0}, Case{{40, 10}, 12}}) {
    SCOPED_TRACE(std::to_string(c.size.cols) + "x" + std::to_string(c.size.rows));
    Canvas canvas = blank();
    canvas.write(0, 0, sjis(kPrompt.c_str()), kNormal);
    const int end = canvas.write(0, 23, sjis(kQuit.c_str()), kNormal);
    ASSERT_EQ(end, 51);
    const std::pair cursor{end, 23};
    const int view_last = c.size.rows - 2;  // the row above the notice

    ConsoleOutput output;
    const auto pieces = output.update(canvas, c.size, cursor);
    EXPECT_NE(row_text(pieces, view_last).find(prompt), std::u16string::npos);
    EXPECT_NE(row_text(pieces, c.size.rows - 1).find(u"80x24"), std::u16string::npos);
    for (const Piece& p : pieces) EXPECT_LT(p.row, c.size.rows);
    const auto [col, row] = output.cursor_place(cursor);
    EXPECT_EQ(col, end - c.left);
    EXPECT_EQ(row, view_last);
    EXPECT_LT(col, c.size.cols);

    // Without a cursor, as for a bell, the view stays where the cursor took it.
    EXPECT_TRUE(output.update(canvas, c.size).empty());
    // Back at the top: the rows that now show something else are sent again, the prompt's
    // row among them.
    const auto back = output.update(canvas, c.size, std::pair{0, 1});
    EXPECT_NE(row_text(back, 0).find(u"２乗する数"), std::u16string::npos);
    EXPECT_EQ(output.cursor_place({0, 1}), std::pair(0, 1));

    ConsoleOutput legacy;
    const auto window = legacy.cells(canvas, c.size, cursor);
    ASSERT_EQ(window.size(), static_cast<std::size_t>(c.size.rows));
    std::u16string shown;
    for (const auto& cell : window[static_cast<std::size_t>(view_last)])
      if ((cell.attributes & windows::kAttrTrailing) == 0) shown += cell.ch;
    EXPECT_NE(shown.find(prompt), std::u16string::npos);
    EXPECT_EQ(window.back()[0],
              (windows::ConsoleCell{
                  u'画', windows::kAttrNormal | windows::kAttrReverse | windows::kAttrLeading}));
    EXPECT_EQ(legacy.cursor_place(cursor), std::pair(col, row));
  }
}

}  // namespace
