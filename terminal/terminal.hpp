// The backend for a real terminal, written to from its terminfo entry (terminfo/terminfo.hpp).
//
// Drawing is TerminalOutput's (terminal_output.hpp); this half takes the terminal over and
// gives it back (its mode, the alternate screen, the keypad, the window's title), reads the
// keys and acts on signals. Keys are read as bytes and decoded by KeyDecoder (keys.hpp), the
// one reader of what the terminal sends, so that they read the same under every terminal type,
// whatever mode another program left the keypad in, and so that a failed read is seen; the
// terminal's answers come from it as replies, taken here and never handed on as keys. Keys
// typed ahead are all taken before the screen is updated, and the updates and bells up to the
// next wait for a key go out in one write. Waiting, for keys and for the terminal to take
// output alike, is done with poll() on the terminal and on the signal pipe (signals.hpp): a
// signal or a hangup is seen at once, whenever it comes, and the terminal is restored before
// the process ends by it, within a bounded wait where it takes no output.
#pragma once

#include <memory>
#include <string>

#include "encoding/charset.hpp"
#include "screen/screen.hpp"

namespace textscreen {

class Terminal : public Backend {
 public:
  // Why open() gave no terminal.
  enum class Refusal {
    NotATerminal,  // standard input or output is not a terminal
    NoScreen,      // a terminal whose type is not set, not known, or cannot move the cursor
    Failed,        // standard input cannot be read, or the terminal could not be taken over
  };
  // Starts the terminal, or returns nullptr with the reason in error and its kind in refusal,
  // having written nothing to the terminal and changed nothing of the process.
  static std::unique_ptr<Terminal> open(std::string& error, Refusal& refusal);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Key read_key(const Canvas& canvas, int col, int row) override;
  Key read_key_without_cursor(const Canvas& canvas, int col, int row) override;
  void bell(const Canvas& canvas) override;
  void refuse(const Canvas& canvas) override;

  // Gives the terminal back as it was (PsEND); the destructor does it too.
  void close();
  // Once read_key has given Closed: why, in a few words ("the terminal's input has ended").
  std::string closed_reason() const;
  // The encoding the terminal's text is in.
  encoding::Charset charset() const;

 private:
  struct Impl;
  explicit Terminal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace textscreen
