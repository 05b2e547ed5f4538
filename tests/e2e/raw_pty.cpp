/*
 * Runs the program on a pseudo-terminal whose other end the test holds, sending it raw bytes and
 * gathering what it writes. The constructor starts the child; send, pause, wait_for and
 * exit_status then take in output through read_for, which appends to one buffer that wait_for and
 * after_screen search. Nothing reads in the background, so output is collected only while one of
 * these calls runs. The exit status is kept once the child is reaped, and neither exit_status nor
 * the destructor waits for it again.
 */
#include "tests/e2e/raw_pty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

RawPty::RawPty(const PtyOptions& options) {
  // Built before the fork: the child only execs.
  std::vector<std::string> env_strings = options.env;
  // A given environment replaces the inherited one entirely, so PATH is added. An empty list means
  // inheriting, with the settings made in the child below.
  if (!env_strings.empty()) env_strings.insert(env_strings.begin(), "PATH=/usr/bin:/bin");
  // These pointers lead into env_strings, which must not change from here on.
  std::vector<char*> envp;
  envp.reserve(env_strings.size() + 1);
  for (std::string& var : env_strings) envp.push_back(var.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(SQUARING_AID), nullptr};
  const auto run = [&] {
    if (options.env.empty())
      execv(SQUARING_AID, argv);
    else
      execve(SQUARING_AID, argv, envp.data());
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  };
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  pid_ = forkpty(&fd_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (options.env.empty()) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", options.locale.c_str(), 1);
      unsetenv("LANG");
      unsetenv("LC_CTYPE");
      unsetenv("NO_COLOR");
      setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    }
    // A blocked signal mask survives both fork and exec, so the program starts with it.
    if (options.block_signals) {
      sigset_t set;
      sigemptyset(&set);
      for (int sig : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
      sigprocmask(SIG_BLOCK, &set, nullptr);
    }
    if (!options.as_job) run();
    // The leader has to outlive a hangup to pass on the job's status.
    signal(SIGHUP, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);  // for handing the terminal to the job
    const pid_t job = fork();
    if (job == 0) {
      // Set here and in the parent, so the group exists whichever runs first. The job is still in
      // the background when it calls tcsetpgrp, and SIGTTOU would stop it were it not ignored.
      // Ignored signals stay ignored across exec, hence the defaults put back before run.
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGHUP, SIG_DFL);
      signal(SIGTTOU, SIG_DFL);
      run();
    }
    setpgid(job, job);
    // The job's status as a shell gives it, as the leader's own.
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }
  // Lets the loop in read_for end when the pty is empty, and lets write return when it is full.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RawPty::~RawPty() {
  // No status means the child has not been reaped. After reaping, its pid may belong to another
  // process and must not be signalled.
  if (!status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
}

// Waits up to ms for the first bytes, then takes all that is there; 0 takes only what has already
// come.
void RawPty::read_for(int ms) {
  if (fd_ < 0) return;
  // The time still passes, so callers keep their pace while the output stays in the pty.
  if (!reading_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return;
  char buf[65536];
  for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
    output_.append(buf, static_cast<std::size_t>(n));
}

void RawPty::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("cannot write to the program's terminal");
    }
    // Reading between writes prevents a deadlock on a long paste: a program blocked on its own
    // output would stop taking input.
    read_for(0);
    if (n <= 0) {
      pollfd p[] = {{fd_, POLLOUT, 0}};
      poll(p, 1, 10);
    }
  }
}

void RawPty::pause(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // The time left is cut to whole milliseconds, so the last fraction would give 0 and spin.
    read_for(static_cast<int>(std::max<long long>(left, 1)));
  }
}

// Looks only from mark_ on, and before checking the time, so text already received is found even
// with no seconds left.
bool RawPty::wait_for(std::string_view want, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (output_.find(want, mark_) == std::string::npos) {
    if (Clock::now() >= end) return false;
    read_for(20);
  }
  return true;
}

// The result begins with the sequence that leaves the alternate screen, the last one if there are
// several, or is the whole output if there is none.
std::string RawPty::after_screen() const {
  const std::size_t left = output_.rfind("\x1b[?1049l");
  return left == std::string::npos ? output_ : output_.substr(left);
}

std::optional<int> RawPty::exit_status(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A job killed by SIGHUP makes its leader exit with 129, the same value a directly run
      // program killed by it gets here.
      status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      break;
    }
    if (Clock::now() >= end) return std::nullopt;
    read_for(10);
  }
  read_for(0);  // what it wrote last, still in the pty
  return status_;
}

void RawPty::hang_up() {
  close(fd_);
  // Marks the terminal as gone, so that read_for returns at once and the destructor does not close
  // the descriptor twice.
  fd_ = -1;
}

// When the size changes, the kernel sends SIGWINCH to the terminal's foreground process group.
void RawPty::resize(int cols, int rows) const {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(fd_, TIOCSWINSZ, &size);
}

termios RawPty::mode() const {
  termios t{};
  tcgetattr(fd_, &t);
  return t;
}

}  // namespace e2e
