#include "screen/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <utility>

#include "screen/sjis.hpp"
#include "screen/terminal_output.hpp"

namespace textscreen {
namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeDelayMs = 25;
constexpr wchar_t kEsc = 0x1B;

// Written by the signal handlers, read by the wait loop. The handlers do nothing else, since
// restoring the terminal is not something a signal handler can do safely.
int g_signal_pipe[2] = {-1, -1};
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void on_ending_signal(int sig) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(sig);
  ssize_t ignored = write(g_signal_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

bool install_signal_handlers() {
  if (g_signal_pipe[0] < 0 && pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
  return true;
}

bool locale_shows_japanese() {
  std::mbstate_t state{};
  std::array<char, MB_LEN_MAX> buf{};
  return std::wcrtomb(buf.data(), L'\u3042', &state) != static_cast<std::size_t>(-1);
}

// The environment's locale if it can show Japanese, else C.UTF-8, as tmux falls back.
bool choose_locale() {
  if (std::setlocale(LC_ALL, "") != nullptr && locale_shows_japanese()) return true;
  return std::setlocale(LC_ALL, "C.UTF-8") != nullptr && locale_shows_japanese();
}

}  // namespace

struct Terminal::Impl {
  SCREEN* screen = nullptr;
  TerminalOutput output;
  bool closed = false;
  std::optional<Key> pending;  // a key read while finishing an escape sequence

  [[noreturn]] void end_by_signal(int sig) {
    close();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    std::_Exit(128 + sig);
  }

  void take_signals() {
    unsigned char sig = 0;
    if (read(g_signal_pipe[0], &sig, 1) == 1) end_by_signal(sig);
  }

  // Waits until the terminal has input or a signal came; false once the terminal is gone.
  // timeout_ms < 0 waits for ever; *timed_out tells a timeout apart.
  bool wait_for_input(int timeout_ms, bool* timed_out = nullptr) {
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}}};
    const int n = poll(fds.data(), fds.size(), timeout_ms);
    if (n < 0) return errno == EINTR;  // a resize or a stop and go: look again
    if (n == 0) {
      if (timed_out != nullptr) *timed_out = true;
      return true;
    }
    if (fds[1].revents & POLLIN) take_signals();
    const short in = fds[0].revents;
    if (in & (POLLHUP | POLLERR | POLLNVAL)) return false;
    if (in & POLLIN) {
      int available = 0;
      // Readable with nothing to read is the end of input.
      if (ioctl(STDIN_FILENO, FIONREAD, &available) == 0 && available == 0) return false;
    }
    return true;
  }

  std::optional<Key> decode(int got, wint_t wc) {
    if (got == KEY_CODE_YES) return special_key(static_cast<int>(wc));
    if (static_cast<wchar_t>(wc) == kEsc) return finish_escape();
    if (auto kind = control_key(static_cast<wchar_t>(wc))) return Key{*kind};
    return Key{KeyKind::Text, static_cast<wchar_t>(wc)};
  }

  static Key special_key(int code) {
    switch (code) {
      case KEY_ENTER:
        return Key{KeyKind::Enter};
      case KEY_BACKSPACE:
        return Key{KeyKind::Backspace};
      case KEY_DC:
        return Key{KeyKind::Delete};
      case KEY_LEFT:
        return Key{KeyKind::Left};
      case KEY_RIGHT:
        return Key{KeyKind::Right};
      case KEY_HOME:
        return Key{KeyKind::Home};
      case KEY_END:
        return Key{KeyKind::End};
      default:
        return Key{KeyKind::Other};
    }
  }

  // ncurses hands over a sequence it does not know as ESC and the rest; swallow the rest.
  std::optional<Key> finish_escape() {
    EscapeParser parser;
    for (bool done = false; !done;) {
      wint_t wc = 0;
      const int got = wget_wch(output.pad(), &wc);  // ERR: nothing buffered
      if (got == KEY_CODE_YES) {
        pending = special_key(static_cast<int>(wc));
        break;
      }
      if (got == OK) {
        done = parser.feed(static_cast<wchar_t>(wc));
        continue;
      }
      bool timed_out = false;
      if (!wait_for_input(kEscapeDelayMs, &timed_out)) {
        pending = Key{KeyKind::Closed};
        break;
      }
      if (timed_out) break;
    }
    parser.finish();
    return parser.key();
  }

  Key read_key(const Canvas& canvas, int col, int row) {
    output.show(canvas, std::pair{col, row});
    for (;;) {
      take_signals();  // a signal is not kept waiting behind keys typed ahead
      if (pending) {
        const Key key = *pending;
        pending.reset();
        return key;
      }
      wint_t wc = 0;
      const int got = wget_wch(output.pad(), &wc);  // ERR: nothing buffered
      if (got == KEY_CODE_YES && wc == KEY_RESIZE) {
        output.repaint(canvas, std::pair{col, row});
        continue;
      }
      if (got != ERR) {
        if (auto key = decode(got, wc)) return *key;
        continue;  // a paste marker: not a key
      }
      if (!wait_for_input(-1)) return Key{KeyKind::Closed};
    }
  }

  void close() {
    if (closed) return;
    closed = true;
    endwin();
    delscreen(screen);
  }
};

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() { close(); }

std::unique_ptr<Terminal> Terminal::open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  if (!choose_locale()) {
    error = "no locale here can show Japanese text (tried the environment's and C.UTF-8)";
    return nullptr;
  }
  if (!sjis_conversion_available()) {
    error = "iconv cannot convert CP932 (Shift_JIS) on this system";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
    return nullptr;
  }
  if (!install_signal_handlers()) {
    error = "cannot set up signal handling";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->screen = newterm(nullptr, stdout, stdin);
  if (impl->screen == nullptr) {
    error = std::string("terminal type '") + term + "' is unknown or cannot be used";
    return nullptr;
  }
  set_term(impl->screen);
  // A terminal that cannot put the cursor anywhere (TERM=dumb) cannot show the screen.
  const char* cup = tigetstr("cup");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's way of saying "not a string"
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    impl->close();
    error = std::string("terminal type '") + term + "' cannot move the cursor";
    return nullptr;
  }
  cbreak();  // keeps Ctrl-C, Ctrl-\ and Ctrl-Z as signals
  noecho();
  nonl();
  set_escdelay(kEscapeDelayMs);
  typeahead(-1);  // finish every update even while keys are waiting
  if (!impl->output.start()) {
    impl->close();
    error = "cannot create the screen";
    return nullptr;
  }
  keypad(impl->output.pad(), TRUE);
  nodelay(impl->output.pad(), TRUE);
  return std::unique_ptr<Terminal>(new Terminal(std::move(impl)));
}

Key Terminal::read_key(const Canvas& canvas, int col, int row) {
  return impl_->read_key(canvas, col, row);
}

void Terminal::bell(const Canvas& canvas) {
  impl_->output.show(canvas, std::nullopt);
  beep();
}

void Terminal::close() { impl_->close(); }

}  // namespace textscreen
