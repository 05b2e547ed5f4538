// What the real program sends to a terminal, measured in a pty: the bytes of one pass
// against the least any program could send for it, and the time from exec to the first
// prompt against the time /bin/true takes to start and end in the same way.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/program.hpp"
#include "screen/memory_backend.hpp"
#include "screen/sjis.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid;
  int fd;
};

Child spawn(const char* path) {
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
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  return {pid, fd};
}

void finish(Child& c) {
  kill(c.pid, SIGKILL);
  waitpid(c.pid, nullptr, 0);
  close(c.fd);
}

// Reads until the output holds `want`, or until it has been quiet for quiet_ms once it does.
std::string read_until(int fd, const std::string& want, int quiet_ms = 0) {
  std::string out;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool seen = false;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    const int timeout = seen ? quiet_ms : 100;
    if (poll(&p, 1, timeout) <= 0) {
      if (seen) break;
      continue;
    }
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (!seen && out.find(want) != std::string::npos) {
      seen = true;
      if (quiet_ms == 0) break;
    }
  }
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The least output for going from one screen to another: for each row that changes, one
// cursor move, one colour change and the UTF-8 text of its changed cells. With whole_from,
// rows from that one down count their whole new text: a pass blanks the table area before it
// draws the first candidate, as the user is meant to see, so those rows are written anew.
std::size_t minimum_bytes(const textscreen::Canvas& before, const textscreen::Canvas& after,
                          int bells, int whole_from) {
  std::size_t bytes = static_cast<std::size_t>(bells);
  for (int row = 0; row < textscreen::kRows; ++row) {
    int first = -1;
    int last = -1;
    for (int col = 0; col < 80; ++col) {  // what an 80-column terminal shows
      if (!(before.at(col, row) == after.at(col, row))) {
        if (first < 0) first = col;
        last = col;
      }
    }
    if (first < 0) continue;
    if (row >= whole_from) {
      first = 0;
      while (last < 79 && after.at(last + 1, row).byte != ' ') ++last;
    }
    std::string cells;
    for (int col = first; col <= last; ++col) cells += static_cast<char>(after.at(col, row).byte);
    char move[32];
    bytes += static_cast<std::size_t>(
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, first + 1));
    bytes += 5;  // ESC [ 3 3 m, or back to the default
    bytes += textscreen::sjis_to_utf8(cells).size();
  }
  return bytes;
}

textscreen::Canvas screen_after(const std::string& typed) {
  textscreen::MemoryBackend keys(typed);
  textscreen::Screen screen(keys);
  squaring::Program program;
  squaring::run(program, screen);
  return screen.canvas();
}

}  // namespace

int main() {
  const std::string prompt = textscreen::sjis_to_utf8(squaring::prompt_text());

  // Startup, as a median of runs, beside /bin/true started the same way.
  std::vector<double> ours;
  std::vector<double> truth;
  for (int i = 0; i < 21; ++i) {
    auto start = Clock::now();
    Child c = spawn(SQUARING_AID);
    read_until(c.fd, prompt);
    ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    finish(c);

    start = Clock::now();
    Child t = spawn("/bin/true");
    waitpid(t.pid, nullptr, 0);
    truth.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    close(t.fd);
  }
  std::printf("startup: %.2f ms to the first prompt, /bin/true %.2f ms: %.2f x\n", median(ours),
              median(truth), median(ours) / median(truth));

  // One pass of 1.41421356 after 1.4142135.
  Child c = spawn(SQUARING_AID);
  read_until(c.fd, prompt, 200);
  const std::string first_pass_end = "1.41421359";
  if (write(c.fd, "1.4142135\r", 10) != 10) return 1;
  read_until(c.fd, first_pass_end, 300);
  if (write(c.fd, "6\r", 2) != 2) return 1;
  const std::string pass = read_until(c.fd, "1.414213569", 300);
  if (std::getenv("OUTPUT_BENCH_DUMP") != nullptr) std::fwrite(pass.data(), 1, pass.size(), stderr);
  finish(c);

  const int bells = static_cast<int>(std::count(pass.begin(), pass.end(), '\a'));
  const textscreen::Canvas before = screen_after("1.4142135\r");
  const textscreen::Canvas after = screen_after("1.4142135\r6\r");
  const std::size_t least = minimum_bytes(before, after, 10, 4);
  const std::size_t cells_only = minimum_bytes(before, after, 10, textscreen::kRows);
  std::printf("one pass: %zu bytes written, %d bells\n", pass.size(), bells);
  std::printf("  against the table rows written whole after the blanking: %zu bytes, %.2f x\n",
              least, static_cast<double>(pass.size()) / static_cast<double>(least));
  std::printf("  against only the cells that differ from the last pass:  %zu bytes, %.2f x\n",
              cells_only, static_cast<double>(pass.size()) / static_cast<double>(cells_only));
  return 0;
}
