// The real program in a real terminal: tmux runs it in a pane, the test types into the pane
// and reads the pane's screen back. Every helper waits with a timeout and polls, so a slow
// machine makes a test slower, not flaky.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen_literal.hpp"

namespace e2e {

// A pane's size in character cells.
struct Size {
  int cols = 100;
  int rows = 24;
};

// "80x24", for a test's name.
std::string name_of(Size size);
// How a test's parameter list shows a size.
void PrintTo(const Size& size, std::ostream* os);

struct Options {
  int cols = 100;
  int rows = 24;
  // Put in front of the program with env(1): variables to set, or "-u NAME" to unset one.
  std::string env = "LC_ALL=C.UTF-8";
  // Redirections after the program, and a pipeline in front of it, for the shell tmux starts.
  std::string redirect;
  std::string before;
  // Starts an interactive shell instead, for the test to start the program from as a user
  // would (Tmux::program is the command to type).
  bool shell = false;
};

inline Options sized(int cols, int rows) {
  Options o;
  o.cols = cols;
  o.rows = rows;
  return o;
}

using Screen = std::vector<std::string>;  // one string a row, trailing blanks removed

// Rows as a whole-screen literal of the kind wait_for_screen takes (tests/support/
// screen_literal.hpp): each row padded with blanks to size.cols and closed by "|", and blank
// rows added up to size.rows.
std::string literal_of(const Screen& rows, Size size = {});
// The columns a UTF-8 text takes in the terminal.
std::size_t terminal_columns(std::string_view utf8);

class Tmux {
 public:
  explicit Tmux(const Options& options = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Text as typed, each character a key.
  void type(std::string_view text);
  // A line as typed, then Enter.
  void enter(std::string_view line);
  // Keys by tmux's names: "Enter", "F5", "C-c", "Up" ...
  void keys(std::string_view names);
  // Raw bytes, as a terminal would send them.
  void send_bytes(std::string_view bytes);
  void resize(int cols, int rows);
  // Keys by tmux's names, then a resize to each size in turn, all in one tmux command, so that
  // they reach the program within microseconds of each other.
  void keys_then_resize(std::string_view names, const std::vector<std::pair<int, int>>& sizes);

  Screen screen();
  // The pane as a literal, for a test to wait for the same screen again.
  std::string literal();
  // The screen with its colours and attributes as escape sequences.
  std::string screen_with_escapes();
  std::pair<int, int> cursor();  // column, row
  bool alternate_screen_on();
  bool cursor_shown();

  // Waits until the pane is exactly the literal: of its size, and every row the same. On a
  // time-out, says the first row that differs and shows the whole pane as a literal.
  testing::AssertionResult wait_for_screen(std::string_view literal, double seconds = 5);
  testing::AssertionResult wait_for(const std::function<bool(const Screen&)>& ready,
                                    const char* what, double seconds = 5);
  // Waits until one row is exactly text, or begins with it: for a screen that is not the
  // program's alone, such as a shell's.
  testing::AssertionResult wait_for_row(int row, const std::string& text, double seconds = 5);
  testing::AssertionResult wait_for_row_start(int row, const std::string& text, double seconds = 5);

  // The program's process id, once it has started.
  int pid(double seconds = 5);
  // The foreground job of the shell (Options::shell): the program once it has been started.
  int foreground_pid();
  // Writes straight to the pane's terminal, as another program sharing it would.
  void write_to_terminal(std::string_view text);
  // Its exit status (128 + n for signal n) once it has ended.
  std::optional<int> exit_status(double seconds = 5);
  // What `stty -a` said of the terminal after the program ended.
  std::string stty_after();

  // Records everything the program writes to the terminal from now on.
  void start_recording();
  std::string recorded();

  void kill_server();
  static std::string program();

 private:
  // The pane's rows and size, read in one tmux command.
  screen_literal::Screen capture();
  // Runs a tmux command; a failure is reported at once with tmux's own message.
  std::string tmux(const std::string& args);
  std::string dir_;
  std::string socket_;
  bool alive_ = false;
};

// After the program ended: the terminal is back in canonical mode with echo, and the
// alternate screen is off.
bool terminal_is_sane(Tmux& t);
// Splits text into rows, trailing blanks removed.
Screen rows_of(std::string_view text);

}  // namespace e2e
