/*
 * Writes Shift_JIS text to a canvas and reads back its rows as text, colours and revision numbers.
 * The table cases each start from a cleared canvas and apply their writes in order to row 2, with
 * the rows on either side watched for spills. The remaining tests cover a lead byte without its
 * trail and when a row's revision moves.
 */
#include "screen/canvas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session.hpp"
#include "tests/support/named_cases.hpp"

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

// The colours hold one digit a cell, 7 for kNormal and 6 for kHighlight, up to the end of the
// text, so ２乗 needs four.
struct CanvasCase {
  const char* name;
  std::vector<Write> writes;  // all on row 2
  std::string text;           // row 2 afterwards, as UTF-8
  std::string colours;
};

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
// One cell short of the full row, so a two-byte character written next has room for its lead only.
const std::string k80(80, '8');

// In TwoByteOverTwoHalves, 乗 sits in cells 2 and 3; 終 written at 1 takes cells 1 and 2, and the
// orphaned trail in cell 3 turns blank.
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
    case_name);

TEST(Canvas, LoneLeadByteShowsAsPlaceholder) {
  Canvas canvas;
  canvas.clear();
  canvas.write(0, 0, "\x82", kNormal);
  // "A" (0x41) is also a valid trail byte, so the two writes must not join into one character.
  canvas.write(1, 0, "A", kNormal);
  EXPECT_EQ(canvas.row_text(0), "?A");
  EXPECT_EQ(canvas.at(0, 0).part, textscreen::Cell::Part::Single);
}

// A row's revision moves exactly when its cells change, so that a backend that skips rows
// whose revision it has drawn never skips a changed one, and never redraws an unchanged one
// for a write or a clear that left it as it was.
TEST(Canvas, RevisionMovesOnlyWhenTheRowChanges) {
  Canvas canvas;
  const auto rev = [&canvas] { return canvas.revision(2); };
  const struct {
    const char* what;
    std::string sjis;
    int col;
    std::uint8_t colour;
    bool changes;
  } steps[] = {{"text on a blank row", "2.0", 0, kNormal, true},
               {"the same text again", "2.0", 0, kNormal, false},
               {"the same text in another colour", "2.0", 0, kHighlight, true},
               {"a two-byte character", sjis("乗"), 4, kHighlight, true},
               {"the same two-byte character", sjis("乗"), 4, kHighlight, false},
               {"another with the same lead byte", sjis("之"), 4, kHighlight, true},
               {"blanks past the text", "   ", 20, kNormal, false},
               {"blanks over it", std::string(kCols, ' '), 0, kNormal, true}};
  // The steps build on one another: each is judged against the row the one before it left, so
  // their order matters.
  for (const auto& step : steps) {
    const auto before = rev();
    canvas.write(step.col, 2, step.sjis, step.colour);
    EXPECT_EQ(rev() != before, step.changes) << step.what;
  }
  EXPECT_EQ(canvas.revision(1), 0U) << "a row never written keeps its first revision";

  // The last step left the row blank, so it needs text again for the first clear to change
  // something.
  canvas.write(0, 2, "x", kNormal);
  auto before = rev();
  canvas.clear();
  EXPECT_NE(rev(), before) << "a clear over text";
  before = rev();
  canvas.clear();
  EXPECT_EQ(rev(), before) << "a clear of a blank row";

  // Another canvas that comes to hold other text never takes a revision seen here.
  Canvas other;
  // This is the first write to a new canvas; numbers counted separately in each canvas could
  // coincide here.
  other.write(0, 2, "y", kNormal);
  EXPECT_NE(other.revision(2), before);
  canvas.write(0, 2, "x", kNormal);
  EXPECT_NE(other.revision(2), canvas.revision(2));
}

}  // namespace
