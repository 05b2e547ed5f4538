// The Windows console's drawing: rows sent only when they change, each in short pieces placed
// on their own, the right edge and a small window marked, and the cells for a legacy console.
#include "windows/console_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/sjis.hpp"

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
      u"\x1b[3;1H\x1b[0;38;5;136m２",
      u"\x1b[3;3H\x1b[0;38;5;136m乗",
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
  EXPECT_EQ(windows::size_notice(Size{60, 20}),
            "画面が小さすぎます（80x24 以上が必要、いまは 60x20）");
  // A window too narrow for the whole notice gets as much as fits, no half character.
  ConsoleOutput narrow;
  const std::u16string cut = narrow.update(canvas, Size{9, 10}).back().text;
  EXPECT_TRUE(cut.ends_with(u"画面が小\x1b[0m")) << cut.size();
}

TEST(ConsoleOutput, CellsForALegacyConsoleGiveTwoCellCharactersBothHalves) {
  Canvas canvas = blank();
  canvas.write(0, 0, sjis("２"), kHighlight);
  canvas.write(2, 0, sjis("○"), kNormal);
  canvas.write(4, 0, "7", kNormal);
  canvas.write(0, 1, std::string(81, '9'), kNormal);
  const auto cells = ConsoleOutput::cells(canvas, 0, 80);
  ASSERT_EQ(cells.size(), 80U);
  using windows::ConsoleCell;
  EXPECT_EQ(cells[0], (ConsoleCell{u'２', windows::kAttrHighlight | windows::kAttrLeading}));
  EXPECT_EQ(cells[1], (ConsoleCell{u'２', windows::kAttrHighlight | windows::kAttrTrailing}));
  EXPECT_EQ(cells[2], (ConsoleCell{u'○', windows::kAttrNormal}));
  EXPECT_EQ(cells[3], (ConsoleCell{u' ', windows::kAttrNormal}));
  EXPECT_EQ(cells[4], (ConsoleCell{u'7', windows::kAttrNormal}));
  EXPECT_EQ(cells[5], (ConsoleCell{u' ', windows::kAttrNormal}));
  const auto cut = ConsoleOutput::cells(canvas, 1, 80);
  EXPECT_EQ(cut[78], (ConsoleCell{u'9', windows::kAttrNormal}));
  EXPECT_EQ(cut[79], (ConsoleCell{u'>', windows::kAttrNormal | windows::kAttrReverse}));
}

}  // namespace
