// The drawing half of the terminal backend: the canvas mirrored into an ncurses pad.
//
// The pad has the canvas's size and is shown at the top left, cut to whatever part of it fits
// the terminal, so a small or resized terminal never scrolls or moves a row. Shift_JIS cells
// become wide characters on the way out; ncurses then writes them in the locale's encoding.
// A copy of the canvas as it was last handed to ncurses tells which cells changed, so each
// update hands over only those.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <optional>
#include <utility>

#include "screen/canvas.hpp"

namespace textscreen {

class TerminalOutput {
 public:
  // Once curses has started: makes the pad and the highlight colour. False without a pad.
  bool start();

  // Brings the terminal up to date. With a cursor position (column, row) the cursor is put
  // there, for typing; without one it is left wherever the output ended, which saves moving it.
  void show(const Canvas& canvas, std::optional<std::pair<int, int>> cursor);
  // Paints every cell again, for a terminal whose contents are unknown (after a resize).
  void repaint(const Canvas& canvas, std::pair<int, int> cursor);

  // Keys are read through the pad, so that reading never refreshes the screen behind it.
  WINDOW* pad() const { return pad_; }

 private:
  void put(int col, int row, wchar_t wc, std::uint8_t colour);
  void hand_over(const Canvas& canvas);

  WINDOW* pad_ = nullptr;
  bool has_colour_ = false;   // the highlight is a colour pair; else it is bold
  Canvas shown_;              // the canvas as ncurses was last given it
  bool shown_valid_ = false;  // false until the first update: then nothing is shown yet
};

}  // namespace textscreen
