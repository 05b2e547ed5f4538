#include "terminal/mode.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include "terminal/signals.hpp"

namespace textscreen::mode {
namespace {

// How long restoring the terminal may wait for it to take the bytes before the program ends
// anyway: a terminal that takes no output must not keep the program from ending.
constexpr int kRestoreWaitMs = 1000;

// Kept where a fault's handler can reach them.
termios g_saved_mode{};
bool g_mode_set = false;
std::string g_leave;

// Writes all of bytes, or as much as the terminal takes within the bounded wait.
void write_bounded(const char* bytes, std::size_t size) {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  int waited = 0;
  constexpr int kStepMs = 50;
  for (std::size_t done = 0; done < size && waited < kRestoreWaitMs;) {
    const ssize_t n = write(STDOUT_FILENO, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, kStepMs);
      waited += kStepMs;
    }
  }
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
}

}  // namespace

bool save() { return tcgetattr(STDIN_FILENO, &g_saved_mode) == 0; }

void set_program_mode() {
  termios mode = g_saved_mode;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_lflag |= ISIG;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  g_mode_set = true;
}

bool is_set() { return g_mode_set; }

void set_leave(std::string bytes) { g_leave = std::move(bytes); }

void restore() {
  if (!g_mode_set) return;
  signals::resume_output();  // a Ctrl-S would keep the bytes from going out
  write_bounded(g_leave.data(), g_leave.size());
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
  g_mode_set = false;
}

}  // namespace textscreen::mode
