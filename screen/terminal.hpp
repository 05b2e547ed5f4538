// The backend for a real terminal, through ncursesw.
//
// Drawing is TerminalOutput's (terminal_output.hpp); this half starts and ends curses and reads
// keys. Waiting is done with poll() on the terminal and on a pipe that the signal handlers
// write to, so that a signal or a hangup is seen at once and the terminal is restored before
// the process ends by that signal.
#pragma once

#include <memory>
#include <string>

#include "screen/screen.hpp"

namespace textscreen {

class Terminal : public Backend {
 public:
  // Starts the terminal, or returns nullptr with the reason in error, having written nothing
  // to the terminal: when standard input or output is not a terminal, when no locale can show
  // Japanese, or when the terminal type is unknown.
  static std::unique_ptr<Terminal> open(std::string& error);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Key read_key(const Canvas& canvas, int col, int row) override;
  void bell(const Canvas& canvas) override;

  // Gives the terminal back as it was (PsEND); the destructor does it too.
  void close();

 private:
  struct Impl;
  explicit Terminal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace textscreen
