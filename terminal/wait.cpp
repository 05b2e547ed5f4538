/*
 * Both functions poll the terminal's descriptor beside the signal pipe, one to sort a single wait
 * into a result, the other to loop until its bytes are written or the terminal fails.
 */
#include "terminal/wait.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace textscreen {

WaitResult wait_for_input(int in_fd, int signal_fd, int timeout_ms) {
  std::array<pollfd, 2> fds{{{in_fd, POLLIN, 0}, {signal_fd, POLLIN, 0}}};
  const int n = poll(fds.data(), fds.size(), timeout_ms);
  WaitResult result;
  if (n < 0) {
    result.signalled = errno == EINTR;
    result.what = errno == EINTR ? Waited::Signal : Waited::Closed;
    return result;
  }
  if (n == 0) return result;
  // Kept apart from what, so a key and a signal arriving together give Input with signalled true.
  result.signalled = (fds[1].revents & POLLIN) != 0;
  // Tested before the hangup, so bytes still readable are reported first.
  if ((fds[0].revents & POLLIN) != 0) {
    result.what = Waited::Input;
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    result.hung_up = (fds[0].revents & POLLHUP) != 0;
    result.what = Waited::Closed;
  } else {
    result.what = Waited::Signal;
  }
  return result;
}

void write_all(std::string_view bytes, int out_fd, int signal_fd,
               const std::function<void()>& on_signal) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::array<pollfd, 2> fds{{{out_fd, POLLOUT, 0}, {signal_fd, POLLIN, 0}}};
    const int n = poll(fds.data(), fds.size(), -1);
    if (n < 0 && errno != EINTR) break;
    if (n < 0 || (fds[1].revents & POLLIN) != 0) {
      // on_signal has to empty the pipe, or the next poll returns at once and calls it again with
      // nothing written.
      on_signal();
      continue;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;  // no terminal left
    const ssize_t w = write(out_fd, bytes.data() + done, bytes.size() - done);
    // A short write goes on from where it stopped: 4 of 10 bytes taken leaves 6 for the next
    // round.
    if (w > 0) done += static_cast<std::size_t>(w);
    if (w < 0 && errno != EINTR && errno != EAGAIN) break;
  }
}

}  // namespace textscreen
