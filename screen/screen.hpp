// The text screen runtime: the character screen, keyboard and bell that the program uses.
//
// Screen keeps the canvas, the cursor and the text colour, and offers the operations under
// the names the program calls them by (PsLOCATE, PsPRINTs, PsLINE_INPUT, ...). It talks to a
// terminal only through a Backend (backend.hpp): the terminal's, the page's, or the in-memory
// one that tests script. The terminal is brought up to date only where the program waits for a
// key and right before each bell, so what it receives per pass is just what changed.
//
// The help key (F1, Ctrl-G) is the screen's own: wherever the program waits for a key, it shows
// the help page the program handed over in place of the canvas until any key is pressed, then
// the canvas as it was, with the cursor where it was. The program never sees either key, so a
// line half typed, a pass, or the quit prompt's answer are not touched by it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/backend.hpp"
#include "screen/canvas.hpp"

namespace textscreen {

class Screen {
 public:
  explicit Screen(Backend& backend) : backend_(backend) {}

  // What gives the page the help key shows: Shift_JIS lines, one a row, at most kRows of
  // them. Called the first time the key is pressed, not before: a page that is never asked
  // for is never made.
  using HelpLines = const std::vector<std::string>& (*)();
  void set_help(HelpLines lines) { keys_.help = lines; }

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
  // The backend as the program's waits see it: the help key taken care of, all else passed on.
  class KeysWithHelp : public Backend {
   public:
    explicit KeysWithHelp(Backend& backend) : backend_(backend) {}
    Key read_key(const Canvas& canvas, int col, int row) override;
    Key read_key_without_cursor(const Canvas& canvas, int col, int row) override {
      return backend_.read_key_without_cursor(canvas, col, row);
    }
    Key read_answer(const Canvas& canvas, int col, int row) override;
    void bell(const Canvas& canvas) override { backend_.bell(canvas); }
    void refuse(const Canvas& canvas) override { backend_.refuse(canvas); }
    void drew(int row) override { backend_.drew(row); }

    HelpLines help = nullptr;

   private:
    // The help page for as long as it is asked for by key, then the key that is not that.
    Key without_help(Key key, const Canvas& canvas, int col, int row, bool answer);

    Backend& backend_;
  };

  Backend& backend_;
  KeysWithHelp keys_{backend_};
  Canvas canvas_;
  int col_ = 0;
  int row_ = 0;
  std::uint8_t colour_ = kNormal;
};

}  // namespace textscreen
