// The candidate table: for each digit 0 to 9, the number with that digit appended and its
// exact square, drawn as a pair of rows from row 4 down, with a progress message and a bell
// for each candidate.
//
// Reads the typed number, the point flag XXX, SEI and KETA, and register B as the scan left
// it; writes B(1000), A and the candidate digit UUU. Squares through the registers.
#pragma once

#include <string>
#include <string_view>

#include "registers/registers.hpp"
#include "screen/screen.hpp"

namespace table {

// The program state that the table writes. The result row's print position JJI and its count
// SYOUSUU of digits after the point are locals of the row, since nothing reads them once it
// is made.
struct State {
  int UUU = 0;  // the candidate digit, 0 to 9
};

// Shown at (10, 3) while the table is worked out.
const std::string& progress_message();

// Draws the ten candidates of a pass.
void draw(State& t, registers::State& r, std::string_view NIJYO, textscreen::Screen& screen);

// One candidate's work without the screen, for draw and for measuring: completes the
// candidate UUU in B and A, squares it, and returns its two rows.
struct Rows {
  std::string candidate;
  std::string result;
};
Rows compute_rows(State& t, registers::State& r, std::string_view NIJYO);

}  // namespace table
