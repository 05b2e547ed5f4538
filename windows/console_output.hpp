// The drawing half of the Windows console backend: the canvas as the pieces of text that bring
// a console up to date, kept free of the Windows API so that it is tested on every system.
//
// Each update sends only the rows that differ from what the console was last sent. A row is
// erased, then written in short pieces, each one placed by its own cursor position: a console
// whose idea of a character's width differs from the program's (conhost gives "○" two cells in
// a Japanese font; wine's console keeps an escape sequence as cells of text) then spoils at most
// the piece it is in, never the rest of its row. A piece ends after each two-byte character,
// at a change of colour, at a blank and after kPieceColumns columns.
//
// Where the console cannot take escape sequences (the legacy console of Windows 10), cells()
// gives each row as the console's own cells, a two-cell character as its two halves.
//
// Both show the same view of the canvas: on a window smaller than 80x24 the part that holds
// the cursor, with the notice on the window's last row, as on a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/canvas.hpp"
#include "screen/viewport.hpp"

namespace windows {

// How many columns of text one piece holds at most.
inline constexpr int kPieceColumns = 16;

struct Piece {
  int row = 0;          // where the piece starts, from 0
  int col = 0;          // the first column it writes, for a console that places it itself
  std::u16string text;  // UTF-16, with its cursor position and colour as escape sequences
};

// The size of the console window, in cells.
struct Size {
  int cols = 80;
  int rows = textscreen::kRows;

  bool operator==(const Size&) const = default;
};

// One cell as the console holds it: a UTF-16 unit and attributes (colour, halves).
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0;

  bool operator==(const ConsoleCell&) const = default;
};

// The console's attribute bits that the program uses.
inline constexpr std::uint16_t kAttrNormal = 0x0007;    // grey on black
inline constexpr std::uint16_t kAttrReverse = 0x4000;   // COMMON_LVB_REVERSE_VIDEO
inline constexpr std::uint16_t kAttrLeading = 0x0100;   // COMMON_LVB_LEADING_BYTE
inline constexpr std::uint16_t kAttrTrailing = 0x0200;  // COMMON_LVB_TRAILING_BYTE

// The cursor to (col, row), both from 0, as an escape sequence.
std::u16string cursor_position(int col, int row);

class ConsoleOutput {
 public:
  ConsoleOutput() { set_background(std::nullopt); }

  // What a run's first update begins with, and what is written at its end: the alternate
  // screen and no wrapping at the right edge, then both as they were. The program has a screen
  // buffer of its own, so on Windows this changes nothing outside it; a console that passes
  // the sequences on to a terminal (wine's) keeps that terminal's screen too.
  static constexpr std::u16string_view kEnter = u"\x1b[?1049h\x1b[?7l";
  static constexpr std::u16string_view kLeave = u"\x1b[?7h\x1b[?1049l";

  // The pieces that bring the console up to date with the canvas, for a console window of the
  // given size. With a cursor position (column, row) of the canvas the view moves to show it;
  // without one it stays where it was. A row that goes on past the window's right edge ends in
  // a ">" in reverse video there; a window smaller than 80x24 gets a notice on its last row
  // saying so.
  std::vector<Piece> update(const textscreen::Canvas& canvas, Size size,
                            std::optional<std::pair<int, int>> cursor = {});
  // The console's contents are unknown (after a resize or Ctrl-L): the next update sends all.
  void forget() { shown_valid_ = false; }
  // The console's background is dark (true) or light (false): the highlight is chosen for it
  // from then on, where until then it reads on either. The next update sends all.
  void set_background(std::optional<bool> dark);
  // The highlight: a colour of the 256-colour palette for escape sequences, and the
  // attributes of a legacy console's cell, whose 16 colours it takes as 8.
  int highlight_colour() const { return highlight_; }
  std::uint16_t highlight_attributes() const { return highlight_attributes_; }

  // The whole window as the console's own cells, row by row, each as wide as the window
  // (at most the canvas): the same view, cut mark and notice as update() sends.
  std::vector<std::vector<ConsoleCell>> cells(const textscreen::Canvas& canvas, Size size,
                                              std::optional<std::pair<int, int>> cursor = {});

  // Where the cursor (column, row) of the canvas is in the window, as the last update or
  // cells() showed it.
  std::pair<int, int> cursor_place(std::pair<int, int> cursor) const { return view_.place(cursor); }

 private:
  textscreen::Viewport view_;  // the part of the canvas the window shows
  // The view's rows as the console was last sent them.
  std::array<textscreen::Viewport::Row, textscreen::kRows> shown_{};
  Size shown_size_;
  bool shown_valid_ = false;  // false until the first update, and after forget()
  bool entered_ = false;      // kEnter has been sent
  int highlight_ = 0;         // as set_background() chose them
  std::uint16_t highlight_attributes_ = 0;
};

}  // namespace windows
