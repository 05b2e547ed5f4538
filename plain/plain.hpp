// The line-by-line backend: for a pipe, a file, a terminal that cannot move its cursor
// (TERM=dumb, an Emacs shell buffer) and a screen reader, which reads a scrolling line of
// text well and a redrawn screen badly.
//
// It writes, at each wait for input, the rows of the canvas that were drawn since the wait
// before, top to bottom, each as one line without its leading and trailing blanks; a blank
// row is left out. A row drawn over with other text before the wait keeps its earlier text as
// a line of its own, before the later one: after the last pass the quit prompt stands below
// the last square instead of over it. Keys typed within a line are echoed by the terminal's
// own line discipline, or not at all, never by the program.
//
// It reads whole lines, ended by "\n" or "\r\n", each given to the line editor key by key
// through the same key decoder as a terminal's keys. A wait for a single key (the quit prompt's
// answer) takes the first key of a line of its own and drops the rest of that line. A line too
// long for any line editor is read to its end in bounded memory, its first part kept.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "encoding/charset.hpp"
#include "screen/backend.hpp"
#include "screen/keys.hpp"

namespace textscreen {

class Plain : public Backend {
 public:
  // What is written around the highlighted cells of a row, and whether the bell is rung:
  // only where the output is a terminal, which from_environment() finds out.
  struct Style {
    std::string highlight_on;
    std::string highlight_off;
    bool sounds_bell = false;
  };

  // Bytes of a line handed to the line editor; the rest up to its end is read and dropped.
  // The editor holds no more than a row's width, so this leaves room for editing keys too.
  static constexpr std::size_t kKeptLineBytes = 4096;

  Plain(int in_fd, int out_fd, encoding::Charset charset, Style style);

  // Standard input and output, in the locale's charset, with colours and the bell where
  // standard output is a terminal that has them and NO_COLOR is not set. nullptr, with the
  // reason in error, when standard input is closed or open only for writing.
  static std::unique_ptr<Plain> open(std::string& error);

  // The canvas the program draws on, whose rows drew() is told of.
  void watch(const Canvas& canvas) { canvas_ = &canvas; }

  Key read_key(const Canvas& canvas, int col, int row) override;
  Key read_key_without_cursor(const Canvas& canvas, int col, int row) override;
  Key read_answer(const Canvas& canvas, int col, int row) override;
  void bell(const Canvas& canvas) override;
  void refuse(const Canvas& canvas) override;
  void drew(int row) override;

  // At the end: what was drawn since the last wait, then the number on a line of its own (if
  // there is one), all written out. False when the output could not take it.
  bool finish(const std::string& number_sjis);

  // Once read_key has given Closed: whether the input simply ended, which ends the program as
  // "1" does, rather than failing to be read or written.
  bool input_ended() const { return input_ended_; }
  // Whether the output has gone because its reader closed it (a pipe into head).
  bool output_gone() const { return output_gone_; }
  // Why the program cannot go on, when neither of the two above holds.
  const std::string& error() const { return error_; }
  encoding::Charset charset() const { return charset_; }

  using Row = std::array<Cell, kCols>;

 private:
  void show_rows();
  void show_page(const Canvas& page);
  // Cells from up to to as one line, without the blanks around them.
  void put_row(const Row& cells, int from, int to);
  // A row as a line: whole, or where before it had other text, only what changed.
  void put_changed(const Row* before, const Row& now);
  // Shift_JIS text in the output's charset.
  const std::string& converted(const std::string& sjis);
  bool flush();
  bool fill();
  Key next_key();
  void drop_rest_of_line();
  Key closed();

  int in_fd_;
  int out_fd_;
  encoding::Charset charset_;
  Style style_;
  const Canvas* canvas_ = nullptr;
  // What was drawn on a row since the last wait.
  struct Drawn {
    bool drawn = false;
    Row last{};             // as it was after the last drawing
    std::vector<Row> kept;  // earlier texts that other text was put over, in order
  };
  std::array<Drawn, kRows> drawn_;
  bool wait_begins_ = true;  // the next key read is the first of a wait
  bool refused_ = false;     // a refusal's bell has been rung in this wait
  std::string out_;          // written out before the program waits on its input
  std::unordered_map<std::string, std::string> converted_;  // texts already converted

  KeyDecoder keys_;
  std::vector<char> in_;        // read, not yet handed on
  std::size_t in_pos_ = 0;      // the first byte of in_ not handed on
  bool line_open_ = false;      // bytes of a line have been handed on, its end not given yet
  bool line_complete_ = false;  // its "\n" has been read
  bool held_cr_ = false;        // a "\r" at the end of what was read, which may end the line
  std::size_t kept_ = 0;        // bytes of the line handed on
  bool at_eof_ = false;
  bool stopped_ = false;  // the output failed: nothing more is read
  bool input_ended_ = false;
  bool output_gone_ = false;
  std::string error_;
};

}  // namespace textscreen
