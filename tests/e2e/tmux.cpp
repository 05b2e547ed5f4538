/*
 * Runs the program in a tmux server of its own and lets a test type into its pane and look at the
 * result. The constructor makes a temporary directory for the socket, the configuration and the
 * files read back later; the destructor stops the server before it reads the reports and deletes
 * the directory. Input methods return once tmux has taken the keys, so a test must wait for a
 * screen before relying on it, and the waits capture the pane repeatedly until it fits or time
 * runs out. The functions at the end parse /proc and terminal output.
 */
#include "tmux.hpp"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct Ran {
  std::string output;  // standard output and whatever the command sent to standard error
  bool ok = false;     // whether it exited with status 0
};

// popen catches standard output only, so a command whose error text is wanted has to end in 2>&1.
// The output is read to its end before pclose, which waits for the command to finish.
Ran run_command(const std::string& command) {
  Ran ran;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) throw std::runtime_error("cannot run: " + command);
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) ran.output.append(buf, n);
  ran.ok = pclose(p) == 0;
  return ran;
}

std::string run(const std::string& command) { return run_command(command).output; }

// A file that cannot be opened gives nullopt, which the polling callers take as "not yet"; an
// empty file gives an empty string.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// The condition is tried before the clock is looked at, so it runs at least once even with a
// time-out of 0.
template <typename F>
bool poll_until(double seconds, F ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

// Blank rows in the middle stay as empty strings, so an index is a row number; the newline that
// ends the text adds no row.
Screen rows_of(std::string_view text) {
  Screen rows;
  std::string line;
  std::istringstream in{std::string(text)};
  while (std::getline(in, line)) rows.push_back(trim_right(line));
  return rows;
}

Tmux::Tmux(const Options& options) {
  if (run("command -v tmux").empty()) throw std::runtime_error("tmux is not installed");
  char dir_template[] = "/tmp/squaring-aid-e2e.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = dir_template;
  socket_ = dir_ + "/tmux.sock";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // tmux reads it. remain-on-exit keeps the last screen readable after the program ends, and
  // without a status line the pane has every row of the window.
  std::ofstream(dir_ + "/tmux.conf") << "set -g default-terminal tmux-256color\n"
                                     << "set -g remain-on-exit on\n"
                                     << "set -g status off\n";
  const std::string program = std::string(RUNWRAP) + " " + quote(dir_) + " " + SQUARING_AID;
  // Sanitizer reports go to files that the destructor looks for, so that a report fails the
  // test even where it does not change what the program shows. Leaks are not looked for in
  // the program itself: ncurses keeps its memory to the end by design, and LeakSanitizer's
  // check at exit can hang when the terminal hangs up under it.
  const std::string sanitizers =
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:log_path=" + dir_ +
      "/sanitizer UBSAN_OPTIONS=halt_on_error=1:" + "print_stacktrace=1:log_path=" + dir_ +
      "/sanitizer ";
  // exec puts bash in the place of the shell tmux starts, so that the pane's pid, which
  // foreground_pid looks up, is that of bash.
  const std::string shell =
      "exec env " + options.env + " " + sanitizers + "PS1='$ ' bash --norc --noprofile -i";
  const std::string command =
      options.shell ? shell
                    : options.before + (options.before.empty() ? "exec env " : " env ") +
                          options.env + " " + sanitizers + program + " " + options.redirect;
  const Ran started =
      run_command("tmux -u -S " + quote(socket_) + " -f " + quote(dir_ + "/tmux.conf") +
                  " new-session -d -s main -x " + std::to_string(options.cols) + " -y " +
                  std::to_string(options.rows) + " " + quote(command) + " 2>&1");
  if (!started.ok) throw std::runtime_error("tmux new-session failed: " + started.output);
  alive_ = true;
}

// The reports are read after the server is stopped and before the directory that holds them goes.
// A pattern that matches no file leaves the output empty, which means no report.
Tmux::~Tmux() {
  kill_server();
  const std::string reports = run("cat " + quote(dir_) + "/sanitizer.* 2>/dev/null");
  if (!reports.empty()) ADD_FAILURE() << "sanitizer report from the program:\n" << reports;
  run("rm -rf " + quote(dir_));
}

// The arguments go through a shell as they are, so callers quote what needs it. A failure marks
// the test as failed but does not stop it, and the output is still returned.
std::string Tmux::tmux(const std::string& args) {
  const Ran ran = run_command("tmux -u -S " + quote(socket_) + " " + args + " 2>&1");
  // Said now, in tmux's words, rather than as a time-out of whatever waits on it later.
  if (!ran.ok) ADD_FAILURE() << "tmux " << args << " failed: " << ran.output;
  return ran.output;
}

std::string Tmux::program() { return SQUARING_AID; }

// Clearing the flag first makes a second call do nothing, so a test may stop the server itself
// before the destructor does. run is used because a failure here is no test failure.
void Tmux::kill_server() {
  if (!alive_) return;
  alive_ = false;
  run("tmux -S " + quote(socket_) + " kill-server 2>&1");  // it may have ended on its own
}

// With -l the word Enter is typed as five letters rather than pressed as a key, and the -- lets a
// text such as "-" through without being taken for an option.
void Tmux::type(std::string_view text) { tmux("send-keys -t main -l -- " + quote(text)); }

void Tmux::enter(std::string_view line) {
  if (!line.empty()) type(line);
  keys("Enter");
}

void Tmux::keys(std::string_view names) { tmux("send-keys -t main " + std::string(names)); }

void Tmux::send_bytes(std::string_view bytes) {
  std::string hex;
  char buf[4];
  // The byte must be unsigned: a negative char would be widened and print as ffffff82 instead of
  // 82. The buffer holds two digits, a blank and the closing null.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", c);
    hex += buf;
  }
  tmux("send-keys -t main -H " + hex);
}

void Tmux::resize(int cols, int rows) {
  tmux("resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

void Tmux::keys_then_resize(std::string_view names, const std::vector<std::pair<int, int>>& sizes) {
  // The shell turns each \; into a plain ; argument, which tmux reads as the start of its next
  // command.
  std::string command = "send-keys -t main " + std::string(names);
  for (const auto& [cols, rows] : sizes)
    command +=
        " \\; resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows);
  tmux(command);
}

Screen Tmux::screen() { return rows_of(tmux("capture-pane -p -t main")); }

std::string Tmux::screen_with_escapes() { return tmux("capture-pane -p -e -t main"); }

// Both numbers count from 0, so {39, 1} is the fortieth column of the second row.
std::pair<int, int> Tmux::cursor() {
  int col = -1;
  int row = -1;
  std::istringstream(tmux("display -p -t main '#{cursor_x} #{cursor_y}'")) >> col >> row;
  return {col, row};
}

bool Tmux::alternate_screen_on() {
  return tmux("display -p -t main '#{alternate_on}'").substr(0, 1) == "1";
}

testing::AssertionResult Tmux::wait_for(const std::function<bool(const Screen&)>& ready,
                                        const char* what, double seconds) {
  Screen last;
  // Each capture is kept in last, so the failure message shows the very screen that was tried
  // last, not a newer one.
  if (poll_until(seconds, [&] { return ready(last = screen()); }))
    return testing::AssertionSuccess();
  std::string shown;
  for (const auto& row : last) shown += "|" + row + "\n";
  return testing::AssertionFailure() << "timed out waiting for " << what << "; the screen:\n"
                                     << shown;
}

// Rows come without trailing blanks, so a text that ends in one can never match.
testing::AssertionResult Tmux::wait_for_row(int row, const std::string& text, double seconds) {
  const auto r = static_cast<std::size_t>(row);
  return wait_for([&](const Screen& s) { return s.size() > r && s[r] == text; },
                  ("row " + std::to_string(row) + " to be |" + text + "|").c_str(), seconds);
}

testing::AssertionResult Tmux::wait_for_row_start(int row, const std::string& text,
                                                  double seconds) {
  const auto r = static_cast<std::size_t>(row);
  return wait_for([&](const Screen& s) { return s.size() > r && s[r].rfind(text, 0) == 0; },
                  ("row " + std::to_string(row) + " to begin |" + text + "|").c_str(), seconds);
}

testing::AssertionResult Tmux::wait_for_screen(std::string_view expected, double seconds) {
  const Screen want = rows_of(expected);
  Screen last;
  // The expected text was split and trimmed by the same rows_of as the capture, and a row the
  // capture lacks counts as empty.
  const auto matches = [&](const Screen& got) {
    for (std::size_t r = 0; r < want.size(); ++r)
      if ((r < got.size() ? got[r] : "") != want[r]) return false;
    return true;
  };
  if (poll_until(seconds, [&] { return matches(last = screen()); }))
    return testing::AssertionSuccess();
  for (std::size_t r = 0; r < want.size(); ++r) {
    const std::string got = r < last.size() ? last[r] : "";
    if (got != want[r])
      return testing::AssertionFailure() << "row " << r << " differs:\n  expected |" << want[r]
                                         << "|\n  actual   |" << got << "|";
  }
  return testing::AssertionFailure() << "screen did not match";
}

int Tmux::pid(double seconds) {
  int pid = -1;
  poll_until(seconds, [&] {
    auto text = read_file(dir_ + "/pid");
    if (text) pid = std::atoi(text->c_str());
    // An empty file reads as 0, so polling goes on until the number is there. A result that is not
    // positive means that none came in time.
    return pid > 0;
  });
  return pid;
}

std::optional<int> Tmux::exit_status(double seconds) {
  std::optional<int> status;
  poll_until(seconds, [&] {
    auto text = read_file(dir_ + "/status");
    if (text) status = std::atoi(text->c_str());
    // Presence is tested rather than the value, since 0 is a valid exit status.
    return status.has_value();
  });
  return status;
}

int Tmux::foreground_pid() {
  const int shell = std::atoi(tmux("display -p -t main '#{pane_pid}'").c_str());
  auto stat = read_file("/proc/" + std::to_string(shell) + "/stat");
  if (!stat) return -1;
  // The terminal's foreground process group, the eighth field; a job's group is its leader's pid.
  std::istringstream in(stat->substr(stat->rfind(')') + 2));
  std::string field;
  // The command name in parentheses may itself hold blanks, so counting starts after the last ")".
  // In "70 (bash) S 1 70 70 34816 92" the loop takes S to 34816, and the next read gives 92.
  for (int i = 3; i <= 7; ++i) in >> field;
  int tpgid = -1;
  in >> tpgid;
  return tpgid;
}

void Tmux::write_to_terminal(std::string_view text) {
  std::string tty = tmux("display -p -t main '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  std::ofstream(tty, std::ios::binary) << text;
}

std::string Tmux::stty_after() { return read_file(dir_ + "/stty").value_or(""); }

// Quoted twice, for the shell that popen starts and for the one tmux runs cat in. Call it once
// only: with -o a second call closes the pipe again.
void Tmux::start_recording() {
  tmux("pipe-pane -o -t main " + quote("cat >> " + quote(dir_ + "/output")));
}

std::string Tmux::recorded() { return read_file(dir_ + "/output").value_or(""); }

bool terminal_is_sane(Tmux& t) {
  const std::string stty = t.stty_after();
  // stty puts a dash before a setting that is off, so the blank in front tells " echo " from
  // "-echo", and the one behind it from "echoe". Empty output, as before the program has ended, is
  // not sane.
  return stty.find(" icanon") != std::string::npos && stty.find(" echo ") != std::string::npos &&
         stty.find("-icanon") == std::string::npos && !t.alternate_screen_on();
}

bool process_running(int pid) {
  auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const auto close = stat->rfind(')');
  // A process that has ended but was not yet waited for keeps its /proc entry with state Z, and
  // counts as not running.
  return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] != 'Z';
}

long cpu_ticks(int pid) {
  auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return -1;
  std::istringstream in(stat->substr(stat->rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 13; ++i) in >> field;  // state to cmajflt
  in >> utime >> stime;
  return utime + stime;
}

long resident_kib(int pid) {
  auto status = read_file("/proc/" + std::to_string(pid) + "/status");
  if (!status) return -1;
  const auto at = status->find("VmRSS:");
  // The 6 skips the label; atol then passes over the blanks and stops at the unit, so "VmRSS:
  // 5120 kB" gives 5120.
  return at == std::string::npos ? -1 : std::atol(status->c_str() + at + 6);
}

namespace {

// How a character of `capture-pane -e` output looks, as far as the tests ask.
struct Look {
  bool highlight = false;  // in a colour of its own, or bold
  bool reverse = false;
};

// Follows the SGR sequences of a line and gives the look of each character in it.
std::vector<Look> looks_of(std::string_view line) {
  std::vector<Look> looks;
  bool coloured = false;
  bool bold = false;
  bool reverse = false;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      // A sequence cut off at the end of the line shows nothing, so the looks found so far are the
      // answer.
      if (end == std::string_view::npos) break;
      if (line[end] == 'm') {
        std::istringstream params(std::string(line.substr(i + 2, end - i - 2)));
        std::string p;
        bool any = false;
        while (std::getline(params, p, ';')) {
          any = true;
          const int n = p.empty() ? 0 : std::atoi(p.c_str());
          if (n == 0) coloured = bold = reverse = false;
          if (n == 1) bold = true;
          if (n == 22) bold = false;
          if (n == 7) reverse = true;
          if (n == 27) reverse = false;
          if (n == 33 || n == 35) coloured = true;  // the 8-colour highlights
          if (n == 38) {  // 38;5;N or 38;2;R;G;B: the 256-colour highlight
            coloured = true;
            std::getline(params, p, ';');
            // The colour's own numbers are consumed here, or they would be read as attributes: in
            // 38;5;1 the 1 would turn bold on. One number follows a 5, three follow a 2.
            for (int skip = p == "2" ? 3 : 1; skip > 0; --skip) std::getline(params, p, ';');
          }
          if ((n >= 30 && n <= 37 && n != 33 && n != 35) || n == 39) coloured = false;
        }
        // "ESC[m" has no parameters at all, so the loop never ran; it means the same as a 0.
        if (!any) coloured = bold = reverse = false;
      }
      i = end + 1;
      continue;
    }
    const auto lead = static_cast<unsigned char>(line[i]);
    looks.push_back({coloured || bold, reverse});
    // The lead byte gives the length of the UTF-8 character, so a full-width character of three
    // bytes gets one look, not three.
    i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  return looks;
}

}  // namespace

std::string colours_of(std::string_view line) {
  std::string colours;
  for (const Look& look : looks_of(line)) colours += look.highlight ? '6' : '7';
  return colours;
}

std::string reverse_video_of(std::string_view line) {
  std::string marks;
  for (const Look& look : looks_of(line)) marks += look.reverse ? 'r' : '.';
  return marks;
}

int count_bells(std::string_view out) {
  int bells = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == ']') {
      // An OSC sequence runs to BEL or to ESC backslash; its BEL is not a bell.
      for (i += 2; i < out.size(); ++i) {
        if (out[i] == '\x07') break;
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '\\') {
          ++i;
          break;
        }
      }
      // i is on the last byte of the sequence, and the loop's own step moves past it. So ESC ] 0 ;
      // t BEL BEL counts one bell, the second.
      continue;
    }
    if (out[i] == '\x07') ++bells;
  }
  return bells;
}

}  // namespace e2e
