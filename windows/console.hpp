// The backend for a Windows console.
//
// The program gets a screen buffer of its own, made active for the run: the console's own
// buffer, with what was on it, its cursor and its scrollback, is left as it was and shown again
// at the end. The canvas is drawn there with the console's escape sequences
// (ENABLE_VIRTUAL_TERMINAL_PROCESSING), as UTF-16 through WriteConsoleW, so that the console's
// code page never matters; a console that refuses them (the legacy console) is given its cells
// with WriteConsoleOutputW instead. Keys come from ReadConsoleInputW and are decoded by
// KeyDecoder as a terminal's are; a resize of the window repaints it.
//
// Every way out puts the console back as it was (input mode, code pages, the active buffer):
// the program's own end, Ctrl-C, Ctrl-Break and closing the window. Ctrl-C and the rest end
// the process with STATUS_CONTROL_C_EXIT, the status Windows gives a program ended by Ctrl-C.
#pragma once

#include <memory>
#include <string>

#include "screen/screen.hpp"

namespace windows {

class Console : public textscreen::Backend {
 public:
  // Takes over the console, or returns nullptr with the reason in error, having changed
  // nothing: when standard input or output is not a console.
  static std::unique_ptr<Console> open(std::string& error);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  textscreen::Key read_key(const textscreen::Canvas& canvas, int col, int row) override;
  void bell(const textscreen::Canvas& canvas) override;
  // Refused keys ring by the rule every edition shares: one bell for a run of them.
  void refuse(const textscreen::Canvas& canvas) override;

  // Gives the console back as it was (PsEND); the destructor does it too.
  void close();
  // Once read_key has given Closed: why, in a few words.
  std::string closed_reason() const;

 private:
  struct Impl;
  explicit Console(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace windows
