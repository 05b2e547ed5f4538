// The canvas held to a whole-screen literal (screen_literal.hpp) of its 81 columns and 24
// rows, each character as wide as its Shift_JIS bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "encoding/sjis.hpp"
#include "screen/canvas.hpp"
#include "tests/support/screen_literal.hpp"

namespace screen_literal {

// Columns a UTF-8 text takes on the canvas: its Shift_JIS bytes.
inline std::size_t canvas_columns(std::string_view utf8) {
  return encoding::sjis_from_utf8(utf8).size();
}

// Whether the canvas shows exactly the literal; if not, the first row that differs and the
// whole screen found.
inline testing::AssertionResult screen_is(const textscreen::Canvas& canvas,
                                          std::string_view literal) {
  Screen want;
  if (testing::AssertionResult parsed = parse(literal, canvas_columns, want); !parsed)
    return parsed;
  if (want.cols != textscreen::kCols || want.rows.size() != textscreen::kRows)
    return testing::AssertionFailure() << "the literal is " << want.cols << "x" << want.rows.size()
                                       << ", not the canvas's 81x24";
  Screen got{textscreen::kCols, {}};
  for (int r = 0; r < textscreen::kRows; ++r) got.rows.push_back(canvas.row_text(r));
  return same_screen(want, got, canvas_columns);
}

}  // namespace screen_literal
