// The real program on a pseudo terminal of its own, driven byte by byte: exact bytes with exact
// pauses between them, everything it writes read back, its exit status and the terminal's modes
// after it. For what tmux would smooth over: a key's bytes in two reads far apart, a terminal
// speaking EUC-JP or Shift_JIS, a hangup, a paste of a megabyte.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct PtyOptions {
  std::string locale = "C.UTF-8";  // LC_ALL; LANG and LC_CTYPE are unset
  int cols = 80;
  int rows = 24;
  bool block_signals = false;  // start with WINCH, INT, TERM and HUP blocked, as a careless
                               // parent may leave them
  // Started as a shell starts a job: in a process group of its own that has the terminal,
  // under a session leader that ignores SIGHUP. A hangup then reaches the program only as its
  // terminal closing; the SIGHUP the system sends on a hangup goes to the leader alone.
  bool as_job = false;
  // When given, the program's whole environment: these and PATH, as `env -i` leaves it, with
  // no TERM or locale of ours. For a terminal type or a locale on its own (LANG without
  // LC_ALL), free of whatever the test runner has set.
  std::vector<std::string> env;
};

class RawPty {
 public:
  explicit RawPty(const PtyOptions& options = {});
  ~RawPty();
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  // Writes bytes to the program's terminal, all of them, reading its output meanwhile so that
  // a program blocked on a full output never blocks the test.
  void send(std::string_view bytes);
  // From here on nothing is read: a terminal that has stopped taking output, so the program's
  // writes fill the pty and block.
  void stop_reading() { reading_ = false; }
  // Reads what the program writes for ms milliseconds.
  void pause(int ms);
  // Reads until want appears in the output since the last mark; false when seconds pass first
  // or the program ends.
  bool wait_for(std::string_view want, double seconds = 10);
  // From here on, wait_for looks only at what comes next.
  void mark() { mark_ = output_.size(); }
  const std::string& output() const { return output_; }
  // What the program wrote after it last left the alternate screen: what stays on the normal
  // screen once it has gone.
  std::string after_screen() const;

  // Its exit status once it has ended, 128 + n for signal n; nullopt when it is still running
  // after seconds. The output is read to its end meanwhile.
  std::optional<int> exit_status(double seconds = 10);
  // Closes the terminal's side, as a terminal emulator closed by its window does.
  void hang_up();
  // Sets the terminal's size, as a window resized does; the program gets SIGWINCH.
  void resize(int cols, int rows) const;
  // The terminal's modes now, as the program set them or left them.
  termios mode() const;
  // The program's process id; with as_job, its session leader's.
  pid_t pid() const { return pid_; }

 private:
  void read_for(int ms);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
  std::size_t mark_ = 0;
  std::optional<int> status_;
  bool reading_ = true;
};

}  // namespace e2e
