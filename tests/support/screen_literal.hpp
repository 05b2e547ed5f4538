// A whole screen written out as it looks, for tests to compare a screen with: one line a row,
// each padded with blanks to the screen's width and closed by "|". The "|" shows where the
// screen ends, so a character left in its last columns is plain to see. The unit tests hold
// the canvas to such a literal (canvas_literal.hpp), the end-to-end tests a terminal's pane.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace screen_literal {

// The columns a UTF-8 text takes on the screen compared: on the canvas its Shift_JIS bytes,
// in a terminal the widths the terminal gives its characters.
using Measure = std::size_t (*)(std::string_view utf8);

// A screen as rows of text, trailing blanks removed, and its width in columns.
struct Screen {
  std::size_t cols = 0;
  std::vector<std::string> rows;
};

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

// Reads a literal, or fails naming the first row that does not close with "|" in the same
// column as the first row. A leading newline is skipped, so that a raw literal can start on a
// line of its own.
inline testing::AssertionResult parse(std::string_view literal, Measure columns, Screen& out) {
  if (!literal.empty() && literal.front() == '\n') literal.remove_prefix(1);
  out = {};
  const std::vector<std::string_view> lines = lines_of(literal);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string_view row = lines[r];
    const std::size_t cols = row.empty() ? 0 : columns(row.substr(0, row.size() - 1));
    if (r == 0) out.cols = cols;
    if (row.empty() || row.back() != '|' || cols != out.cols)
      return testing::AssertionFailure() << "row " << r << " of the literal does not close with "
                                         << "\"|\" at column " << out.cols + 1 << ": " << row;
    row.remove_suffix(1);
    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
    out.rows.emplace_back(row);
  }
  return testing::AssertionSuccess();
}

// The screen as a literal, for a failing test to show what it found.
inline std::string literal_of(const Screen& screen, Measure columns) {
  std::string out;
  for (const std::string& row : screen.rows) {
    const std::size_t used = columns(row);
    out += row + std::string(used < screen.cols ? screen.cols - used : 0, ' ') + "|\n";
  }
  return out;
}

// Whether got is exactly want; if not, its size or the first row that differs, and the whole
// screen found.
inline testing::AssertionResult same_screen(const Screen& want, const Screen& got,
                                            Measure columns) {
  if (want.cols == got.cols && want.rows == got.rows) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  if (want.cols != got.cols || want.rows.size() != got.rows.size()) {
    failure << "the screen is " << got.cols << "x" << got.rows.size() << ", the literal "
            << want.cols << "x" << want.rows.size() << "\n";
  }
  const auto row = [](const Screen& s, std::size_t i) {
    return i < s.rows.size() ? std::string_view(s.rows[i]) : std::string_view();
  };
  std::size_t r = 0;
  while (r < want.rows.size() && r < got.rows.size() && want.rows[r] == got.rows[r]) ++r;
  if (r < want.rows.size() || r < got.rows.size()) {
    failure << "row " << r << " differs:\n  expected |" << row(want, r) << "|\n  actual   |"
            << row(got, r) << "|\n";
  }
  return failure << "the screen found:\n" << literal_of(got, columns);
}

}  // namespace screen_literal
