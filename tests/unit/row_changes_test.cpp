/*
 * Writes one text on row 5 of each of two blank canvases and checks which columns are reported as
 * different. The span runs from the first differing column to the last, and nullopt means no
 * difference within the width. A change to half of a two-byte character takes in the other half,
 * unless that lies past the width.
 */
#include "screen/row_changes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "screen/canvas.hpp"
#include "tests/support/named_cases.hpp"

namespace textscreen {
// Stands in the type's own namespace, where googletest finds it by argument-dependent lookup.
void PrintTo(const ColumnSpan& s, std::ostream* os) { *os << s.first << " to " << s.last; }
}  // namespace textscreen

namespace {

using textscreen::Canvas;
using textscreen::ColumnSpan;
using textscreen::kHighlight;
using textscreen::kNormal;

struct Write {
  int col;
  std::string sjis;
  std::uint8_t colour = kNormal;
};

struct ChangeCase {
  const char* name;
  Write before;  // each on row 5 of a blank canvas
  Write after;
  // Columns compared, counted from 0: a width of 80 hides a change in column 80, and 81 shows it.
  int width;
  // Both ends are inclusive: "abcde" against "xbcdx" at column 3 gives 3 to 7, equal middle
  // included.
  std::optional<ColumnSpan> changed;
};

Canvas with(const Write& w) {
  Canvas canvas;
  canvas.clear();
  canvas.write(w.col, 5, w.sjis, w.colour);
  return canvas;
}

class ChangedColumns : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedColumns, OfRowFive) {
  const ChangeCase& c = GetParam();
  const Canvas before = with(c.before);
  const Canvas after = with(c.after);
  EXPECT_EQ(textscreen::changed_columns(before, after, 5, c.width), c.changed);
  EXPECT_EQ(textscreen::changed_columns(before, after, 4, c.width), std::nullopt);
}

// 終 is 8F 49 and 厩 is 90 49: the same trail byte. 乗 is 8F E6: the same lead as 終.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedColumns,
    testing::Values(
        ChangeCase{"Same", {3, "abc"}, {3, "abc"}, 81, std::nullopt},
        ChangeCase{"OneCell", {3, "abc"}, {3, "axc"}, 81, ColumnSpan{4, 4}},
        ChangeCase{"FirstToLast", {3, "abcde"}, {3, "xbcdx"}, 81, ColumnSpan{3, 7}},
        ChangeCase{"ColourAlone", {3, "ab"}, {3, "ab", kHighlight}, 81, ColumnSpan{3, 4}},
        ChangeCase{
            "TrailAloneTakesItsLead", {3, "\x8F\x49"}, {3, "\x8F\xE6"}, 81, ColumnSpan{3, 4}},
        ChangeCase{
            "LeadAloneTakesItsTrail", {3, "\x8F\x49"}, {3, "\x90\x49"}, 81, ColumnSpan{3, 4}},
        ChangeCase{"PastTheWidthUnseen", {80, "a"}, {80, "b"}, 80, std::nullopt},
        ChangeCase{"LastColumn", {80, "a"}, {80, "b"}, 81, ColumnSpan{80, 80}},
        ChangeCase{"TrailPastTheWidthLeftOut",
                   {79, "\x8F\x49"},
                   {79, "\x90\x49"},
                   80,
                   ColumnSpan{79, 79}}),
    case_name);

}  // namespace
