#include "terminal/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>

#include "encoding/sjis.hpp"
#include "terminal/locale.hpp"
#include "terminal/signals.hpp"
#include "terminal/terminal_output.hpp"

namespace textscreen {
namespace {

// How long the rest of an escape sequence may take to arrive after its first bytes, as
// ncurses waits by default. Over ssh or a slow line the bytes of one key can come far apart,
// and a lone Escape does nothing here, so a long wait costs nothing and a short one would
// type the rest of the sequence into the line.
constexpr int kEscapeDelayMs = 1000;
// The least time between two bells for refused keys.
constexpr std::chrono::milliseconds kRefusalBellGap{100};

bool locale_shows_japanese() {
  std::mbstate_t state{};
  std::array<char, MB_LEN_MAX> buf{};
  return std::wcrtomb(buf.data(), L'\u3042', &state) != static_cast<std::size_t>(-1);
}

// The environment's locale if it can show Japanese, else C.UTF-8, as tmux falls back. Only
// its character handling is used; loading the other categories took a tenth of the start.
bool choose_locale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && locale_shows_japanese()) return true;
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && locale_shows_japanese();
}

// Whether the program can run here at all, found out before anything touches the terminal.
bool check_environment(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
  } else if ((fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    error = "standard input is not open for reading";
  } else if (!choose_locale()) {
    error = "no locale here can show Japanese text (tried the environment's and C.UTF-8)";
  } else if (const char* term = std::getenv("TERM"); term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
  } else {
    return true;
  }
  return false;
}

// What a wait for input ended with.
enum class Waited { Input, Signal, TimedOut, Closed };

}  // namespace

struct Terminal::Impl {
  SCREEN* screen = nullptr;  // ncurses's, from start() until end()
  TerminalOutput output;
  KeyDecoder keys;                   // what the terminal sent that is not yet a key taken
  const Canvas* canvas = nullptr;    // what is on the screen, for a redraw during a wait
  std::pair<int, int> cursor{0, 0};  // where the last wait for a key put the cursor
  std::string closed_reason = "the terminal's input has ended";  // told once input has closed
  bool hung_up = false;                                          // the terminal has hung up
  bool refusal_pending = false;  // a key was refused since the screen was last brought up to date
  std::chrono::steady_clock::time_point last_refusal{};  // when a refusal last rang the bell

  explicit Impl(encoding::Charset charset) : keys(charset) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { end(); }

  bool start(std::string& error) {
    const char* term_env = std::getenv("TERM");  // set, as check_environment() found
    const std::string term = term_env != nullptr ? term_env : "";
    // The terminal's own size counts: LINES and COLUMNS left in the environment for another
    // size would make the rows wrap and the screen scroll.
    use_env(FALSE);
    use_tioctl(TRUE);
    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
      error = "terminal type '" + term + "' is unknown or cannot be used";
      return false;
    }
    set_term(screen);
    // A terminal that cannot put the cursor anywhere (TERM=dumb) cannot show the screen.
    const char* cup = tigetstr("cup");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's way of saying "not a string"
    if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
      error = "terminal type '" + term + "' cannot move the cursor";
      return false;
    }
    cbreak();  // keeps Ctrl-C, Ctrl-\ and Ctrl-Z as signals, and Ctrl-S and Ctrl-Q
    noecho();
    nonl();
    typeahead(-1);  // finish every update even while keys are waiting
    if (!output.start()) {
      error = "cannot create the screen";
      return false;
    }
    return true;
  }

  void end() {
    if (screen == nullptr) return;
    endwin();
    delscreen(screen);
    screen = nullptr;
  }

  Key read_key(const Canvas& shown, int col, int row) {
    cursor = {col, row};
    canvas = &shown;
    for (bool up_to_date = false;;) {
      take_signals();  // a signal is not kept waiting behind keys typed ahead
      if (auto key = next_key()) return *key;
      if (!up_to_date) {
        // Keys already waiting are all taken before the screen is brought up to date, so a
        // paste is drawn once, and a flood of keys costs no more than its decoding.
        const Waited now = wait(0);
        if (now == Waited::Input && !read_input()) return closed();
        if (now == Waited::Closed) return closed();
        if (now != Waited::TimedOut) continue;
        show(shown, true);
        ring_refusal();
        up_to_date = true;
      }
      // A character cut short waits for its rest however long it takes: its lead byte says
      // how many bytes follow.
      switch (wait(keys.partial_sequence() ? kEscapeDelayMs : -1)) {
        case Waited::Input:
          if (!read_input()) return closed();
          break;
        case Waited::TimedOut:
          // The rest of the sequence is not coming: a lone Escape, or a key cut short.
          if (auto key = keys.flush()) return *key;
          break;
        case Waited::Signal:
          break;  // taken at the top
        case Waited::Closed:
          return closed();
      }
    }
  }

  // A refused key rings the bell once the keys waiting have all been taken: one bell for a
  // run of them, and at most one a tenth of a second however they come.
  void refuse(const Canvas& shown) {
    canvas = &shown;
    refusal_pending = true;
  }

  void ring_refusal() {
    if (!refusal_pending) return;
    refusal_pending = false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_refusal < kRefusalBellGap) return;
    last_refusal = now;
    beep();
  }

  // The terminal can send no more. A hangup is also a SIGHUP, which may come a moment before
  // or after the hangup is seen here; it ends the program the same way whichever comes first.
  Key closed() {
    take_signals();
    if (hung_up && signals::handled(SIGHUP)) end_by_signal(SIGHUP);
    return Key{KeyKind::Closed};
  }

  void bell(const Canvas& shown) {
    show(shown, false);
    beep();
  }

  void show(const Canvas& shown, bool with_cursor) {
    canvas = &shown;
    take_signals();  // before drawing, so that a resize is not drawn at the old size
    output.show(shown, with_cursor ? std::optional(cursor) : std::nullopt);
  }

  // The next key decoded; Ctrl-L is dealt with here, as a resize is.
  std::optional<Key> next_key() {
    while (auto key = keys.next()) {
      if (key->kind != KeyKind::Redraw) return key;
      repaint();
    }
    return std::nullopt;
  }

  void take_signals() {
    const signals::Caught caught = signals::take();
    if (caught.ending != 0) end_by_signal(caught.ending);
    // Stopped from outside, the program did not give the terminal back before the stop; the
    // shell has since put it in its own mode. Leaving curses now makes the next update take
    // the program's mode and the alternate screen again, as after Ctrl-Z.
    if (caught.continued) endwin();
    if (caught.resized) resize();
    if (caught.continued || caught.resized) repaint();
  }

  [[noreturn]] void end_by_signal(int sig) {
    signals::resume_output();  // in case Ctrl-S came after the signal
    end();
    signals::end_by(sig);
  }

  // ncurses's own handler for resizes is not installed, since ours was there first; so it is
  // told the terminal's new size here.
  static void resize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resize_term(size.ws_row, size.ws_col);
  }

  // Paints the whole screen again, for a terminal whose contents are unknown.
  void repaint() {
    if (canvas == nullptr) return;  // nothing is on it yet
    output.repaint(*canvas, cursor);
  }

  // Waits until the terminal has bytes or a signal came; timeout_ms < 0 waits for ever.
  Waited wait(int timeout_ms) {
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signals::pipe_fd(), POLLIN, 0}}};
    const int n = poll(fds.data(), fds.size(), timeout_ms);
    if (n < 0) return errno == EINTR ? Waited::Signal : Waited::Closed;
    if (n == 0) return Waited::TimedOut;
    if (fds[0].revents & POLLIN) return Waited::Input;
    if (fds[0].revents & POLLHUP) hung_up = true;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Waited::Closed;
    return Waited::Signal;
  }

  // Reads what the terminal sent; false once it can send no more: at the end of the input, or
  // on an error that another try would only meet again.
  bool read_input() {
    std::array<char, 4096> buf{};
    const ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
    if (n > 0) keys.append(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    if (n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN))) return true;
    // Without canonical mode a terminal reads as ended, or fails with EIO, once it hangs up.
    if (n == 0 || errno == EIO) hung_up = true;
    if (n < 0) closed_reason = std::string("cannot read the terminal: ") + std::strerror(errno);
    return false;
  }
};

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() = default;

std::unique_ptr<Terminal> Terminal::open(std::string& error) {
  // Read before the locale is chosen, which asking the system for a codeset would undo.
  const encoding::Charset charset = terminal_charset();
  // The handlers go in before curses starts, so that ncurses leaves the signals to them.
  if (!check_environment(error) || !signals::install(error)) return nullptr;
  auto impl = std::make_unique<Impl>(charset);
  if (!impl->start(error)) return nullptr;  // ~Impl ends curses if it had started
  return std::unique_ptr<Terminal>(new Terminal(std::move(impl)));
}

Key Terminal::read_key(const Canvas& canvas, int col, int row) {
  return impl_->read_key(canvas, col, row);
}

void Terminal::bell(const Canvas& canvas) { impl_->bell(canvas); }

void Terminal::refuse(const Canvas& canvas) { impl_->refuse(canvas); }

void Terminal::close() { impl_->end(); }

std::string Terminal::closed_reason() const { return impl_->closed_reason; }

}  // namespace textscreen
