// The text screen runtime: the character screen, keyboard and bell that the program uses.
//
// Screen keeps the canvas, the cursor and the text colour, and offers the operations under
// the names the program calls them by (PsLOCATE, PsPRINTs, PsLINE_INPUT, ...). It talks to a
// terminal only through a Backend: the ncurses one for a real terminal, or the in-memory one
// that tests script. The terminal is brought up to date only where the program waits for a
// key and right before each bell, so what it receives per pass is just what changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/canvas.hpp"
#include "screen/keys.hpp"

namespace textscreen {

// The last column that typed text may take.
inline constexpr int kLastInputColumn = 79;

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the canvas with the cursor at (col, row), then waits for one key. Resizes and
  // Ctrl-L are dealt with inside (the screen is redrawn) and never returned as keys.
  virtual Key read_key(const Canvas& canvas, int col, int row) = 0;
  // Shows the canvas, then rings the bell.
  virtual void bell(const Canvas& canvas) = 0;
  // Told after each piece of text is put on the canvas; for tests that follow the order.
  virtual void drew(int /*row*/) {}
};

// A line as PsLINE_INPUT read it.
struct TypedLine {
  std::string text;           // in Shift_JIS, without its line end
  bool end_of_input = false;  // ended by Ctrl-D on an empty line: the user has no more to type

  bool operator==(const TypedLine&) const = default;
};

class Screen {
 public:
  explicit Screen(Backend& backend) : backend_(backend) {}

  // The whole screen blank, the cursor home.
  void PsCLS();
  void PsLOCATE(int col, int row);
  // The text colour of what is printed afterwards: 7 normal, 6 highlight.
  void PsCOLOR(int text_colour);
  // The four start values; only the first has a meaning on a terminal.
  void PsCOLOR(int text_colour, int background, int border, int fourth);
  // Writes one item at the cursor, which moves past it. The statement ends the line only
  // through PsPRINTend, as a PRINT does when its last item has no ";".
  void PsPRINTs(std::string_view item);
  void PsPRINTend();
  // One line typed at the cursor; nullopt once the terminal's input has ended.
  std::optional<TypedLine> PsLINE_INPUT();
  // Waits for one key and gives it as a one-character Shift_JIS string ("" for a special
  // key, "\r" for Enter); nullopt once the input has ended. Shows nothing.
  std::optional<std::string> PfINPUT241();
  void PsBEEP();

  const Canvas& canvas() const { return canvas_; }
  int cursor_col() const { return col_; }
  int cursor_row() const { return row_; }

 private:
  Backend& backend_;
  Canvas canvas_;
  int col_ = 0;
  int row_ = 0;
  std::uint8_t colour_ = kNormal;
};

// The line editor behind PsLINE_INPUT: echoes at (col, row) and edits by whole character.
// Typed characters are converted to Shift_JIS; one that cannot be, a control character, and
// one that would run past kLastInputColumn are refused with the bell.
std::optional<TypedLine> edit_line(Canvas& canvas, Backend& backend, int col, int row,
                                   std::uint8_t colour);

}  // namespace textscreen
