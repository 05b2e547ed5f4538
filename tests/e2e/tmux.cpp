/*
 * Starts a tmux server of its own for a test, runs the program or a shell in its pane, and turns
 * tmux's answers into rows, numbers and test results. A Tmux object owns a temporary directory
 * with the server's socket and configuration, where it also looks for the pid, status and stty
 * files. Keys and reads go through Tmux::tmux as shell commands, so arguments are quoted on the
 * way; the waits repeat reads in poll_until. The destructor ends the server first, then looks for
 * left-over processes and sanitizer reports, and removes the directory last.
 */
#include "tmux.hpp"

#include <locale.h>
#include <stdlib.h>
#include <wchar.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "encoding/utf8.hpp"
#include "proc.hpp"

namespace e2e {
namespace {

// Makes one shell word of s. Nothing is special inside single quotes but the quote itself, which
// is written by closing the word, adding an escaped quote and opening it again: it's becomes
// 'it'\''s'.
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

// popen passes on standard output alone, so a caller that wants the error messages too ends its
// command with 2>&1. Reading to the end before pclose keeps a command with much output from
// blocking on a full pipe.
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

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// The condition is tried before the clock is looked at, so it runs at least once, even with a time
// of zero. A slow condition is not interrupted and can carry the wait past the deadline.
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

std::string name_of(Size size) {
  return std::to_string(size.cols) + "x" + std::to_string(size.rows);
}

void PrintTo(const Size& size, std::ostream* os) { *os << name_of(size); }

std::size_t terminal_columns(std::string_view utf8) {
  // The widths of tmux's own locale, whatever the test's is.
  static const locale_t kUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  // uselocale changes the calling thread alone, and the locale it replaces is put back before the
  // return.
  const locale_t before = uselocale(kUtf8);
  std::size_t cols = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = U'?';
    const std::size_t n = encoding::decode_utf8(utf8, i, cp);
    const int width = wcwidth(static_cast<wchar_t>(cp));
    // wcwidth gives -1 for a character that cannot be printed, counted here as one column; a
    // combining mark adds 0 and a full-width digit 2, so "２a" takes 3.
    cols += width < 0 ? 1 : static_cast<std::size_t>(width);
    // A length of 0 from the decoder still moves on by one byte, or the loop would never end.
    i += n == 0 ? 1 : n;
  }
  uselocale(before);
  return cols;
}

std::string literal_of(const Screen& rows, Size size) {
  screen_literal::Screen screen{static_cast<std::size_t>(size.cols), rows};
  // This cuts as well as fills: rows past size.rows are dropped.
  screen.rows.resize(static_cast<std::size_t>(size.rows));
  return screen_literal::literal_of(screen, terminal_columns);
}

// Blank rows between others are kept, but the newline that ends the text starts no further row,
// and empty text gives no rows at all.
Screen rows_of(std::string_view text) {
  Screen rows;
  std::string line;
  std::istringstream in{std::string(text)};
  while (std::getline(in, line)) rows.push_back(trim_right(line));
  return rows;
}

Tmux::Tmux(const Options& options) {
  if (run("command -v tmux").empty()) throw std::runtime_error("tmux is not installed");
  char dir_template[] = E2E_TMP_PREFIX ".XXXXXX";
  if (mkdtemp(dir_template) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = dir_template;
  socket_ = dir_ + "/tmux.sock";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // tmux reads it. With remain-on-exit the pane outlives the program and its last screen can still
  // be read; with the status line off, the pane has all the rows asked for.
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
  const std::string shell =
      "exec env " + options.env + " " + sanitizers + "PS1='$ ' bash --norc --noprofile -i";
  // With nothing in front, exec lets env take the place of the shell. A pipeline in front needs
  // the shell to stay, so "printf 5 |" gives "printf 5 | env ..." without exec.
  const std::string command =
      options.shell ? shell
                    : options.before + (options.before.empty() ? "exec env " : " env ") +
                          options.env + " " + sanitizers + program + " " + options.redirect;
  // The command is quoted as one word for the shell that popen starts; tmux hands it to a second
  // shell, which sees the quotes inside it.
  const Ran started =
      run_command("tmux -u -S " + quote(socket_) + " -f " + quote(dir_ + "/tmux.conf") +
                  " new-session -d -s main -x " + std::to_string(options.cols) + " -y " +
                  std::to_string(options.rows) + " " + quote(command) + " 2>&1");
  if (!started.ok) throw std::runtime_error("tmux new-session failed: " + started.output);
  alive_ = true;
}

namespace {

// Whether pid is a process running the program at path, so that a pid read from a file of
// long ago is not taken for the process that has it now.
bool runs(int pid, const std::string& path) {
  char exe[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), exe, sizeof exe - 1);
  // readlink adds no terminating zero, so the length comes from n. The path is compared as a
  // beginning because Linux adds " (deleted)" to the link once the file has been removed or
  // replaced.
  return n > 0 && std::string_view(exe, n).starts_with(path) && process_running(pid);
}

}  // namespace

Tmux::~Tmux() {
  kill_server();
  // Both end when their terminal goes: the program as a user's would, and the wrapper that
  // keeps the pane for the test. One that does not has it said, and is ended here, so that no
  // test leaves a process behind.
  for (const auto& process : {std::pair{"/pid", SQUARING_AID}, std::pair{"/wrapper", RUNWRAP}}) {
    const std::string path = process.second;
    // A missing file reads as pid 0 and is skipped below. That check matters for kill too, where 0
    // would mean the test's own process group.
    const int pid = std::atoi(read_file(dir_ + process.first).value_or("0").c_str());
    if (pid <= 0 || poll_until(5, [&] { return !runs(pid, path); })) continue;
    ADD_FAILURE() << path << " (pid " << pid << ") still runs 5 s after its terminal went";
    kill(pid, SIGKILL);
  }
  // Read after both processes have been waited for, so that a report written while the program was
  // ending is found, and before the directory goes.
  const std::string reports = run("cat " + quote(dir_) + "/sanitizer.* 2>/dev/null");
  if (!reports.empty()) ADD_FAILURE() << "sanitizer report from the program:\n" << reports;
  run("rm -rf " + quote(dir_));
}

std::string Tmux::tmux(const std::string& args) {
  const Ran ran = run_command("tmux -u -S " + quote(socket_) + " " + args + " 2>&1");
  // Said now, in tmux's words, rather than as a time-out of whatever waits on it later.
  if (!ran.ok) ADD_FAILURE() << "tmux " << args << " failed: " << ran.output;
  return ran.output;
}

std::string Tmux::program() { return SQUARING_AID; }

// The flag is cleared first, so the destructor does nothing here when a test has already ended the
// server. The command goes through run and not tmux, which would make a failure of a server
// already gone.
void Tmux::kill_server() {
  if (!alive_) return;
  alive_ = false;
  run("tmux -S " + quote(socket_) + " kill-server 2>&1");  // it may have ended on its own
}

// With -l tmux takes the text as characters and not key names, so "Enter" is five letters; the --
// lets a text such as "-" through without being read as an option.
void Tmux::type(std::string_view text) { tmux("send-keys -t main -l -- " + quote(text)); }

void Tmux::enter(std::string_view line) {
  if (!line.empty()) type(line);
  keys("Enter");
}

// The names are left unquoted so that the shell splits them: "Up Up Enter" is three keys.
void Tmux::keys(std::string_view names) { tmux("send-keys -t main " + std::string(names)); }

void Tmux::send_bytes(std::string_view bytes) {
  std::string hex;
  char buf[4];
  // The unsigned type keeps bytes from 0x80 up positive, so each prints as two digits: ESC [ A
  // becomes "1b 5b 41 ". The buffer just holds two digits, a blank and the final zero.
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
  std::string command = "send-keys -t main " + std::string(names);
  // The shell turns \; into a plain semicolon argument, which tmux takes as the end of one of its
  // commands.
  for (const auto& [cols, rows] : sizes)
    command +=
        " \\; resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows);
  tmux(command);
}

Screen Tmux::screen() { return rows_of(tmux("capture-pane -p -t main")); }

screen_literal::Screen Tmux::capture() {
  Screen rows = rows_of(
      tmux("capture-pane -p -t main \\; display -p -t main '#{pane_width} #{pane_height}'"));
  screen_literal::Screen pane;
  if (rows.empty()) return pane;
  std::size_t height = 0;
  // The last line is the size, such as "80 24", printed after the pane's rows. It is taken off
  // before the rows are brought to the pane's height, or it would count as a row of the screen.
  std::istringstream(rows.back()) >> pane.cols >> height;
  rows.pop_back();
  rows.resize(height);
  pane.rows = std::move(rows);
  return pane;
}

std::string Tmux::literal() { return screen_literal::literal_of(capture(), terminal_columns); }

std::string Tmux::screen_with_escapes() { return tmux("capture-pane -p -e -t main"); }

// Empty output from tmux leaves both numbers at -1, which match no position on the screen.
std::pair<int, int> Tmux::cursor() {
  int col = -1;
  int row = -1;
  std::istringstream(tmux("display -p -t main '#{cursor_x} #{cursor_y}'")) >> col >> row;
  return {col, row};
}

bool Tmux::alternate_screen_on() {
  return tmux("display -p -t main '#{alternate_on}'").substr(0, 1) == "1";
}

bool Tmux::cursor_shown() {
  return tmux("display -p -t main '#{cursor_flag}'").substr(0, 1) == "1";
}

testing::AssertionResult Tmux::wait_for(const std::function<bool(const Screen&)>& ready,
                                        const char* what, double seconds) {
  Screen last;
  // The screen is kept as it is tested, so the failure message shows the very one that was last
  // refused and not a later one.
  if (poll_until(seconds, [&] { return ready(last = screen()); }))
    return testing::AssertionSuccess();
  std::string shown;
  for (const auto& row : last) shown += "|" + row + "\n";
  return testing::AssertionFailure() << "timed out waiting for " << what << "; the screen:\n"
                                     << shown;
}

testing::AssertionResult Tmux::wait_for_row(int row, const std::string& text, double seconds) {
  const auto r = static_cast<std::size_t>(row);
  return wait_for([&](const Screen& s) { return s.size() > r && s[r] == text; },
                  ("row " + std::to_string(row) + " to be |" + text + "|").c_str(), seconds);
}

testing::AssertionResult Tmux::wait_for_row_start(int row, const std::string& text,
                                                  double seconds) {
  const auto r = static_cast<std::size_t>(row);
  // Searching backwards from position 0 can match at the start of the row alone, which makes this
  // a test for a beginning.
  return wait_for([&](const Screen& s) { return s.size() > r && s[r].rfind(text, 0) == 0; },
                  ("row " + std::to_string(row) + " to begin |" + text + "|").c_str(), seconds);
}

testing::AssertionResult Tmux::wait_for_screen(std::string_view literal, double seconds) {
  screen_literal::Screen want;
  // A literal that does not parse is reported at once, since waiting could not make it match.
  if (testing::AssertionResult parsed = screen_literal::parse(literal, terminal_columns, want);
      !parsed)
    return parsed;
  screen_literal::Screen last;
  if (poll_until(seconds, [&] {
        last = capture();
        return last.cols == want.cols && last.rows == want.rows;
      }))
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "timed out; " << screen_literal::same_screen(want, last, terminal_columns).message();
}

// A file that is there but still empty reads as 0, so the wait goes on until a positive number is
// in it. If no file appears in time the result is -1.
int Tmux::pid(double seconds) {
  int pid = -1;
  poll_until(seconds, [&] {
    auto text = read_file(dir_ + "/pid");
    if (text) pid = std::atoi(text->c_str());
    return pid > 0;
  });
  return pid;
}

std::optional<int> Tmux::exit_status(double seconds) {
  std::optional<int> status;
  poll_until(seconds, [&] {
    auto text = read_file(dir_ + "/status");
    if (text) status = std::atoi(text->c_str());
    return status.has_value();
  });
  return status;
}

int Tmux::foreground_pid() {
  // A job's process group is its leader's pid.
  return terminal_foreground_group(std::atoi(tmux("display -p -t main '#{pane_pid}'").c_str()));
}

void Tmux::write_to_terminal(std::string_view text) {
  // tmux ends its answer with a newline, which is not part of the device's path.
  std::string tty = tmux("display -p -t main '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  std::ofstream(tty, std::ios::binary) << text;
}

std::string Tmux::stty_after() { return read_file(dir_ + "/stty").value_or(""); }

void Tmux::start_recording() {
  // Quoted twice: the inner quotes are for the shell in which tmux runs cat, the outer ones for
  // the shell that runs tmux.
  tmux("pipe-pane -o -t main " + quote("cat >> " + quote(dir_ + "/output")));
}

std::string Tmux::recorded() { return read_file(dir_ + "/output").value_or(""); }

bool terminal_is_sane(Tmux& t) {
  const std::string stty = t.stty_after();
  // stty marks a setting that is off with a leading "-", so the blank before each name tells
  // "icanon" from "-icanon", and the one after "echo" keeps "echoe" from matching. With no stty
  // output the answer is false.
  return stty.find(" icanon") != std::string::npos && stty.find(" echo ") != std::string::npos &&
         stty.find("-icanon") == std::string::npos && !t.alternate_screen_on();
}

}  // namespace e2e
