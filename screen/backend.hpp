// What the screen needs of whatever shows it: a terminal, a web page, or a script in a test.
//
// A backend is handed the whole canvas each time and works out for itself what to send; it
// never draws on the canvas. Nothing above the screen layer knows which backend runs.
#pragma once

#include <string>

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
  // As read_key, with no cursor shown while it waits, for a screen that is only read; (col,
  // row) still tells which part of the canvas a small window keeps in view.
  virtual Key read_key_without_cursor(const Canvas& canvas, int col, int row) {
    return read_key(canvas, col, row);
  }
  // The same as read_key, for a key that is a whole answer on its own (the quit prompt's). A
  // backend that is handed whole lines takes it from a line of its own; the others read the
  // next key.
  virtual Key read_answer(const Canvas& canvas, int col, int row) {
    return read_key(canvas, col, row);
  }
  // Shows the canvas, then rings the bell.
  virtual void bell(const Canvas& canvas) = 0;
  // A key was refused. A backend that can be flooded with keys may ring fewer bells than keys,
  // and later; each refusal rings one by default.
  virtual void refuse(const Canvas& canvas) { bell(canvas); }
  // Told after each piece of text is put on the canvas; for tests that follow the order.
  virtual void drew(int /*row*/) {}
};

// A line as PsLINE_INPUT read it.
struct TypedLine {
  std::string text;           // in Shift_JIS, without its line end
  bool end_of_input = false;  // ended by Ctrl-D on an empty line: the user has no more to type

  bool operator==(const TypedLine&) const = default;
};

}  // namespace textscreen
