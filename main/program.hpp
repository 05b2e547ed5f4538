// The main routine and the program state of one run.
//
// A run starts with an empty number and goes round passes: show the prompt and the number,
// read a line, apply it ("*" asks to quit, "-" removes the last character, anything else is
// appended), then scan the number and draw the table of its ten candidates. After 500 tables,
// or after "*", or after the number has grown past 39 bytes, the quit prompt asks for "1"
// (end) or "9" (start again). The state is kept in one Program object for the whole run; each
// part of the program defines the variables it writes, and Program names each part.
#pragma once

#include <string>
#include <string_view>

#include "registers/registers.hpp"
#include "screen/screen.hpp"
#include "table/table.hpp"

namespace squaring {

// The program state that the main routine writes.
struct MainState {
  std::string NIJYO;   // the number as typed so far
  std::string NIJYO2;  // the line just entered
  int I = 0;           // pass counter, 1 to 500
  int WW = 0;          // row counter of the clearing step
  std::string AA;      // the key read at the quit prompt
};

// Everything the program remembers, by owner. Made once with every number 0, every string
// empty and every register position 0; starting over with "9" does not touch the registers.
struct Program {
  MainState main;           // the number, the line just entered, the pass counter
  ::registers::State regs;  // the scan's and the squaring's variables and the registers A, B, C
  ::table::State table;     // the candidate table's variables
};

// The commands: whole lines at the prompt, single keys at the quit prompt.
inline constexpr std::string_view kQuitLine = "*";
inline constexpr std::string_view kDeleteLine = "-";
inline constexpr std::string_view kEndKey = "1";
inline constexpr std::string_view kStartOverKey = "9";

// Longest number accepted, in bytes, the point included.
inline constexpr std::size_t kMaxNumberBytes = 39;
// Tables drawn before the quit prompt comes by itself.
inline constexpr int kMaxPasses = 500;

enum class Outcome {
  Ended,        // the user answered "1" at the quit prompt
  InputClosed,  // the keyboard went away
};

// The main routine: runs passes on the screen until the user ends the program.
Outcome run(Program& p, textscreen::Screen& screen);

// The program's own texts, in Shift_JIS.
const std::string& prompt_text();
const std::string& quit_prompt_text();
const std::string& too_long_text();
// Shown on the first screen only, where the first pass's clearing takes it away.
const std::string& first_screen_hint();
inline constexpr int kHintCol = 10;
inline constexpr int kHintRow = 3;

}  // namespace squaring
