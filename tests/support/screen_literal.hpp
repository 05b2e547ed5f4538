// A whole screen written out as it looks, for tests to compare the canvas with: one line a
// row, each padded with blanks to the canvas's 81 columns and closed by "|". The "|" shows
// where the canvas ends, so a character left in its last columns is plain to see.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "encoding/sjis.hpp"
#include "screen/canvas.hpp"

namespace screen_literal {

// Columns a UTF-8 text takes on the canvas: its Shift_JIS bytes.
inline std::size_t columns(std::string_view utf8) { return encoding::sjis_from_utf8(utf8).size(); }

// The canvas as a literal, for a failing test to show what it found.
inline std::string literal_of(const textscreen::Canvas& canvas) {
  std::string out;
  for (int r = 0; r < textscreen::kRows; ++r) {
    const std::string text = canvas.row_text(r);
    const std::size_t used = columns(text);
    out += text + std::string(used < textscreen::kCols ? textscreen::kCols - used : 0, ' ') + "|\n";
  }
  return out;
}

// Lines of a text, without their "\n".
inline std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

// The literal as Canvas::dump gives it, or a failure that names the first malformed line.
// A leading newline is skipped, so that a raw literal can start on a line of its own.
inline testing::AssertionResult to_dump(std::string_view literal, std::string& dump) {
  if (!literal.empty() && literal.front() == '\n') literal.remove_prefix(1);
  const std::vector<std::string_view> lines = lines_of(literal);
  if (lines.size() != textscreen::kRows)
    return testing::AssertionFailure() << "the literal has " << lines.size() << " rows, not 24";
  dump.clear();
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string_view row = lines[r];
    if (row.empty() || row.back() != '|' ||
        columns(row.substr(0, row.size() - 1)) != textscreen::kCols)
      return testing::AssertionFailure()
             << "row " << r << " of the literal does not close with \"|\" at column 81: " << row;
    row.remove_suffix(1);
    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
    dump += std::string(row) + "\n";
  }
  return testing::AssertionSuccess();
}

// Whether the canvas shows exactly the literal; if not, the first row that differs and the
// whole screen found.
inline testing::AssertionResult screen_is(const textscreen::Canvas& canvas,
                                          std::string_view literal) {
  std::string want;
  if (testing::AssertionResult parsed = to_dump(literal, want); !parsed) return parsed;
  const std::string got = canvas.dump();
  if (got == want) return testing::AssertionSuccess();
  const auto want_rows = lines_of(want);
  const auto got_rows = lines_of(got);
  std::size_t r = 0;
  while (r < want_rows.size() && r < got_rows.size() && want_rows[r] == got_rows[r]) ++r;
  const auto row = [](const std::vector<std::string_view>& rows, std::size_t i) {
    return i < rows.size() ? rows[i] : std::string_view();
  };
  return testing::AssertionFailure()
         << "row " << r << " differs:\n  expected |" << row(want_rows, r) << "|\n  actual   |"
         << row(got_rows, r) << "|\nthe screen found:\n"
         << literal_of(canvas);
}

}  // namespace screen_literal
