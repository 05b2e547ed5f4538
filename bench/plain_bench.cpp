// The line-by-line program as a filter, beside bc doing the same work: 10,000 passes (100,000
// squares) from a pipe into /dev/null, and bc computing the same 100,000 squares from a file.
// Both are timed from start to exit, in interleaved rounds; the medians are compared, with the
// line-by-line program's peak memory. A round counts only where both ended with status 0 and
// ours wrote every line it should have.
//
// plain_bench [PROGRAM]: another build of the program can be measured in the same way.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPasses = 10000;
constexpr int kRounds = 7;
// Lines a pass writes (prompt, number, progress, ten candidates and their squares), those of
// the first screen (the prompt and the line that names the keys), those of the quit prompt and
// the first screen again after "*" and "9", and at the end the number.
constexpr long kLinesAPass = 23;
constexpr long kFirstScreenLines = 2;
constexpr long kLinesBetween = 1 + kFirstScreenLines;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "plain_bench: %s\n", what.c_str());
  std::exit(1);
}

struct Ended {
  double ms = 0;
  int status = -1;
  long max_rss_kib = 0;
  long lines = 0;  // what came out, where it was counted
};

// Runs argv with standard input from in_fd, standard output counted (count_lines) or thrown
// away, and waits for it.
Ended time_run(const std::vector<std::string>& argv, int in_fd, bool count_lines,
               const std::string& input = {}) {
  int out[2] = {-1, -1};
  if (count_lines && pipe(out) != 0) fail("pipe");
  int feed[2] = {-1, -1};
  if (!input.empty() && pipe(feed) != 0) fail("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!input.empty()) {
    posix_spawn_file_actions_adddup2(&actions, feed[0], 0);
    posix_spawn_file_actions_addclose(&actions, feed[1]);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  }
  if (count_lines) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  Ended e;
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
    fail("cannot start " + argv[0]);
  posix_spawn_file_actions_destroy(&actions);
  std::thread writer;
  if (!input.empty()) {
    close(feed[0]);
    writer = std::thread([fd = feed[1], &input] {
      for (std::size_t done = 0; done < input.size();) {
        const ssize_t n = write(fd, input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
  }
  if (count_lines) {
    close(out[1]);
    char buf[1 << 16];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
      e.lines += std::count(buf, buf + n, '\n');
    close(out[0]);
  }
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  e.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (writer.joinable()) writer.join();
  e.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  e.max_rss_kib = usage.ru_maxrss;
  return e;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SQUARING_AID;
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("BC_LINE_LENGTH", "0", 1);
  // As a user goes on from one table to the next: a number begun with a digit and a point, or
  // two digits, then one digit a pass up to the 39-byte limit, then "*" and "9" for the next;
  // no run reaches the 500th pass. bc squares each of the same ten candidates of every pass.
  std::mt19937 rng(20261230);
  const auto digit = [&rng] { return static_cast<char>('0' + rng() % 10); };
  std::string ours;
  // Written as it is made: the kernel's peak memory of a child started by posix_spawn counts
  // the pages of this process too, which is to hold as little as it can.
  const std::filesystem::path bc_file =
      std::filesystem::temp_directory_path() / ("plain_bench_" + std::to_string(getpid()) + ".bc");
  std::ofstream theirs(bc_file);
  theirs << "scale=100\n";
  long quits = 0;
  std::string number;
  for (int i = 0; i < kPasses; ++i) {
    std::string line;
    if (number.size() >= 39) {
      ours += "*\n9\n";
      ++quits;
      number.clear();
    }
    if (number.empty())
      line = std::string(1, digit()) + (rng() % 2 == 0 ? '.' : digit());
    else
      line = std::string(1, digit());
    number += line;
    ours += line + "\n";
    const bool point = number.find('.') != std::string::npos;
    for (char d = '0'; d <= '9'; ++d) {
      const std::string candidate = number + (point ? "" : ".") + d;
      theirs << candidate << "*" << candidate << "\n";
    }
  }
  theirs << "quit\n";
  theirs.close();
  const long expected_lines = kFirstScreenLines + kPasses * kLinesAPass + quits * kLinesBetween + 1;

  std::vector<double> our_ms;
  std::vector<double> bc_ms;
  long peak_kib = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Ended o = time_run({program}, -1, true, ours);
    if (o.status != 0 || o.lines != expected_lines)
      fail("the program ended with " + std::to_string(o.status) + " after " +
           std::to_string(o.lines) + " lines of " + std::to_string(expected_lines));
    const int bc_in = open(bc_file.c_str(), O_RDONLY);
    const Ended b = time_run({"bc", "-q"}, bc_in, false);
    close(bc_in);
    if (b.status != 0) fail("bc ended with " + std::to_string(b.status));
    our_ms.push_back(o.ms);
    bc_ms.push_back(b.ms);
    peak_kib = std::max(peak_kib, o.max_rss_kib);
  }
  std::filesystem::remove(bc_file);
  const double ratio = median(our_ms) / median(bc_ms);
  std::printf(
      "line by line, %d passes (%d squares) from a pipe: %.1f ms (median of %d), peak memory "
      "%ld KiB (at most; the kernel counts this benchmark's pages too)\nbc -q, the same squares "
      "from a file: %.1f ms; ratio %.3f (goal: at most 0.5) %s\n",
      kPasses, kPasses * 10, median(our_ms), kRounds, peak_kib, median(bc_ms), ratio,
      ratio <= 0.5 ? "met" : "NOT MET");
  return 0;
}
