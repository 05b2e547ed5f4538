// Whole screens of the program as a terminal shows them, built from the program's texts and
// the reference rows, as literals for Tmux::wait_for_screen of a pane of the size given.
#pragma once

#include <string>
#include <vector>

#include "tests/support/reference.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace e2e {

// Rows 0 and 1, the prompt and the number row; then rows 2 to 22 blank and row 23 as given.
inline std::string prompt_screen(const std::string& number_row, const std::string& row23 = "",
                                 Size pane = {}) {
  Screen rows(24);
  rows[0] = kPrompt;
  rows[1] = number_row;
  rows[23] = row23;
  return literal_of(rows, pane);
}

// The first screen, before any line has been entered (and again after "9"): the prompt, the
// number row as typed so far, and the line on help and quitting on row 3.
inline std::string first_screen(const std::string& number_row = "", Size pane = {}) {
  Screen rows(24);
  rows[0] = kPrompt;
  rows[1] = number_row;
  rows[3] = kHint;
  return literal_of(rows, pane);
}

// The whole screen of a pass: prompt, number row, progress message, then the twenty rows.
inline std::string pass_screen(const std::string& number_row, const std::vector<std::string>& rows,
                               Size pane = {}) {
  Screen screen = {kPrompt, number_row, "", kProgress};
  screen.insert(screen.end(), rows.begin(), rows.end());
  return literal_of(screen, pane);
}

// An ASCII row as a terminal of cols columns shows it: where it is cut, a ">" ends it.
inline std::string cut_to(const std::string& row, std::size_t cols) {
  return row.size() <= cols ? row : row.substr(0, cols - 1) + ">";
}

// Table rows of an ASCII number worked out by the reference, as a terminal of cols columns
// shows them.
inline std::vector<std::string> reference_table(const std::string& number, std::size_t cols) {
  std::vector<std::string> rows;
  for (int d = 0; d <= 9; ++d) {
    const ReferenceRows r = reference_rows(number, d);
    rows.push_back(cut_to(r.candidate, cols));
    rows.push_back(cut_to(r.result, cols));
  }
  return rows;
}

// The quit prompt printed over a table's last row (of digits and a point), from column 5
// for its 46 columns.
inline std::vector<std::string> with_quit_prompt(std::vector<std::string> rows) {
  std::string& last = rows.back();
  const std::string after = last.size() > 51 ? last.substr(51) : "";
  last.resize(5, ' ');
  last += kQuit.substr(5) + after;
  return rows;
}

}  // namespace e2e
