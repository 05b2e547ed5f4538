#include "screen/canvas.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "screen/glyphs.hpp"
#include "screen/memory_backend.hpp"
#include "screen/screen.hpp"
#include "session.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kCols;
using textscreen::kHighlight;
using textscreen::kNormal;

struct Write {
  int col;
  std::string utf8;
  std::uint8_t colour = kNormal;
};

struct CanvasCase {
  const char* name;
  std::vector<Write> writes;  // all on row 2
  std::string text;           // row 2 afterwards, as UTF-8
  std::string colours;
};

// Tests are listed by the case's name, not its bytes.
void PrintTo(const CanvasCase& c, std::ostream* os) { *os << c.name; }

class CanvasRows : public testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasRows, RowAfterWrites) {
  const CanvasCase& c = GetParam();
  Canvas canvas;
  canvas.clear();
  for (const Write& w : c.writes) canvas.write(w.col, 2, sjis(w.utf8), w.colour);
  EXPECT_EQ(canvas.row_text(2), c.text);
  EXPECT_EQ(canvas.row_colours(2), c.colours);
  EXPECT_EQ(canvas.row_text(1), "");
  EXPECT_EQ(canvas.row_text(3), "");
}

const std::string k81(81, '8');
const std::string k80(80, '8');

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasRows,
    testing::Values(
        CanvasCase{"TwoByteCharTakesTwoCells", {{0, "２乗"}}, "２乗", "7777"},
        CanvasCase{"OverwriteLeadHalfBlanksTrail", {{0, "２乗"}, {2, "x"}}, "２x", "777"},
        CanvasCase{"OverwriteTrailHalfBlanksLead", {{0, "２乗"}, {1, "x"}}, " x乗", "7777"},
        CanvasCase{"TwoByteOverTwoHalves", {{0, "ab乗"}, {1, "終"}}, "a終", "777"},
        CanvasCase{"BackslashAndTildeStay", {{0, "\\~"}}, "\\~", "77"},
        CanvasCase{"HalfWidthKatakanaIsOneCell", {{0, "ｶﾅ1"}}, "ｶﾅ1", "777"},
        CanvasCase{"LastColumnKept", {{0, k81}}, k81, std::string(81, '7')},
        CanvasCase{"CutAtRightEdge", {{0, k81 + "999"}}, k81, std::string(81, '7')},
        CanvasCase{"TwoByteCrossingEdgeIsCut", {{0, k80 + "乗9"}}, k80, std::string(80, '7')},
        CanvasCase{"Colours", {{0, "ab", kHighlight}, {2, "乗", kNormal}}, "ab乗", "6677"},
        CanvasCase{"RecolouredByOverwrite", {{0, "abc", kHighlight}, {1, "x"}}, "axc", "676"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, LoneLeadByteShowsAsPlaceholder) {
  Canvas canvas;
  canvas.clear();
  canvas.write(0, 0, "\x82", kNormal);
  canvas.write(1, 0, "A", kNormal);
  EXPECT_EQ(canvas.row_text(0), "?A");
  EXPECT_EQ(canvas.at(0, 0).part, textscreen::Cell::Part::Single);
}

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
  EXPECT_EQ(screen.cursor_col(), 6);
  EXPECT_EQ(screen.canvas().row_text(4), "   終7");
  EXPECT_EQ(screen.canvas().row_colours(4), "777776");
}

}  // namespace

namespace {

// Every character must take exactly its byte count in columns on the terminal, whatever the
// locale: this runs in the C locale, where wcwidth would know no Japanese at all.
TEST(Glyphs, ColumnsEqualBytes) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  struct Case {
    std::string utf8;
    char32_t first;
    char32_t second;
  };
  for (const Case& c : {Case{"２", U'２', 0}, Case{"○", U'○', U' '}, Case{"※", U'※', U' '},
                        Case{"→", U'→', U' '}, Case{"ｶ", U'ｶ', 0}, Case{"\\", U'\\', 0}}) {
    Canvas canvas;
    canvas.clear();
    const std::string bytes = sjis(c.utf8);
    canvas.write(0, 0, bytes, kNormal);
    const textscreen::Glyph g = textscreen::glyph_for(canvas, 0, 0);
    EXPECT_EQ(g.first, c.first) << c.utf8;
    EXPECT_EQ(g.second, c.second) << c.utf8;
    EXPECT_EQ(textscreen::glyph_columns(g), static_cast<int>(bytes.size())) << c.utf8;
  }
  Canvas canvas;
  canvas.clear();
  canvas.write(0, 0, "\x82\x01\x85\x40", kNormal);  // a lone lead, a control byte, unassigned
  EXPECT_EQ(textscreen::glyph_for(canvas, 0, 0).first, textscreen::kPlaceholder);
  EXPECT_EQ(textscreen::glyph_for(canvas, 1, 0).first, textscreen::kPlaceholder);
  const textscreen::Glyph unassigned = textscreen::glyph_for(canvas, 2, 0);
  EXPECT_EQ(textscreen::glyph_columns(unassigned), 2);
}

}  // namespace
