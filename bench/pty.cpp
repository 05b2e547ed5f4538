/*
 * Runs a program on a pseudo terminal and exchanges bytes with it through one descriptor. spawn
 * yields a Child, which send and read_until use as often as needed, until either finish or
 * drain_until_exit reaps the process and closes the descriptor; the Child keeps its old numbers,
 * so it must not be used afterwards. Output gathers in the caller's string, and nothing is kept
 * here between calls. A failed fork or write ends the benchmark, while read_until reports failure
 * by its result.
 */
#include "pty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

Child spawn(const std::vector<std::string>& argv, const std::string& stdin_path, const char* term) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int fd = -1;
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (pid == 0) {
    setenv("TERM", term, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    if (!stdin_path.empty()) {
      const int in = open(stdin_path.c_str(), O_RDONLY);
      dup2(in, STDIN_FILENO);
    }
    execvp(args[0], args.data());
    // Reached only if execvp fails; _exit keeps the child from flushing stdio buffers copied from
    // the parent.
    _exit(127);
  }
  return {pid, fd};
}

void finish(Child& c) {
  kill(c.pid, SIGKILL);
  waitpid(c.pid, nullptr, 0);
  close(c.fd);
}

std::string drain_until_exit(Child& c) {
  std::string out;
  char buf[4096];
  // Linux gives EIO on the pty once the program and everything it started have gone.
  for (ssize_t n; (n = read(c.fd, buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  // Waiting comes after reading, since a program blocked on a full pty would never exit.
  waitpid(c.pid, nullptr, 0);
  close(c.fd);
  return out;
}

void send(const Child& c, const std::string& bytes, std::string* echoed) {
  constexpr std::size_t kPiece = 4096;  // no more than a pty takes at once when it has room
  for (std::size_t done = 0; done < bytes.size();) {
    pollfd p{c.fd, static_cast<short>(POLLOUT | (echoed != nullptr ? POLLIN : 0)), 0};
    if (poll(&p, 1, 10000) <= 0) {
      std::fprintf(stderr, "the program takes no more keys\n");
      std::exit(1);
    }
    if ((p.revents & POLLIN) != 0) {
      char buf[4096];
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n > 0) echoed->append(buf, static_cast<std::size_t>(n));
    }
    if ((p.revents & POLLOUT) == 0) continue;
    // A write may take less than offered, so done advances by its result: 10000 bytes go as 4096,
    // 4096 and 1808 at best.
    const ssize_t n = write(c.fd, bytes.data() + done, std::min(kPiece, bytes.size() - done));
    if (n < 0) {
      std::perror("write to the pty");
      std::exit(1);
    }
    done += static_cast<std::size_t>(n);
  }
}

bool read_until(const Child& c, std::string& out,
                const std::function<bool(const std::string&)>& done, int quiet_ms) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool seen = done(out);
  if (seen && quiet_ms == 0) return true;
  while (Clock::now() < deadline) {
    pollfd p{c.fd, POLLIN, 0};
    // Until done holds, the 100 ms timeout only rechecks the deadline; afterwards a timeout means
    // quiet, and success.
    if (poll(&p, 1, seen ? quiet_ms : 100) <= 0) {
      if (seen) return true;
      continue;
    }
    char buf[4096];
    const ssize_t n = read(c.fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<std::size_t>(n));
    if (!seen && done(out)) {
      seen = true;
      if (quiet_ms == 0) return true;
    }
  }
  return false;
}

bool read_until(const Child& c, std::string& out, const std::string& want, int quiet_ms) {
  return read_until(
      c, out, [&](const std::string& s) { return s.find(want) != std::string::npos; }, quiet_ms);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Needs at least one value; 51 give v[25], and an even count gives the upper middle one.
  return v[v.size() / 2];
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace bench
