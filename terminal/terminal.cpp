#include "terminal/terminal.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "screen/highlight.hpp"
#include "screen/locale.hpp"
#include "screen/refusal_bell.hpp"
#include "screen/size_notice.hpp"
#include "terminal/background.hpp"
#include "terminal/mode.hpp"
#include "terminal/sequences.hpp"
#include "terminal/signals.hpp"
#include "terminal/terminal_output.hpp"
#include "terminal/wait.hpp"
#include "terminfo/terminfo.hpp"

namespace textscreen {
namespace {

using Clock = std::chrono::steady_clock;

// How long the rest of an escape sequence may take to arrive after its first byte, as ncurses
// waits by default. Over ssh or a slow line the bytes of one key can come far apart, and a
// lone Escape does nothing here, so a long wait costs nothing and a short one would type the
// rest of the sequence into the line. Counted from the first byte, not the last, so that a
// terminal's answer cut short swallows no more than the keys typed within that time.
constexpr std::chrono::milliseconds kEscapeDelay{1000};
// The most output held back for the next wait before it is written anyway.
constexpr std::size_t kLongestHeldOutput = std::size_t{64} * 1024;

// Whether the program can run here at all, found out before anything touches the terminal.
bool check_environment(std::string& error, Terminal::Refusal& refusal) {
  refusal = Terminal::Refusal::NoScreen;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    refusal = Terminal::Refusal::NotATerminal;
  } else if ((fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    error = "standard input is not open for reading";
    refusal = Terminal::Refusal::Failed;
  } else if (const char* term = std::getenv("TERM"); term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
  } else {
    return true;
  }
  return false;
}

// The terminal's size, from the terminal; 80x24 where it says nothing.
std::pair<int, int> terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_col, size.ws_row};
  return {kNeededCols, kNeededRows};
}

}  // namespace

struct Terminal::Impl {
  Terminfo caps;
  encoding::Charset charset = encoding::Charset::Utf8;  // what the terminal's text is in
  std::optional<TerminalOutput> output;                 // from start() on
  KeyDecoder keys;                   // what the terminal sent that is not yet a key taken
  const Canvas* canvas = nullptr;    // what is on the screen, for a redraw during a wait
  std::pair<int, int> cursor{0, 0};  // where the last wait for a key put the cursor
  std::string closed_reason = "the terminal's input has ended";  // told once input has closed
  std::string out;            // the bytes of the update being made
  ScreenSequences sequences;  // into the program's screen and out of it
  signals::Caught caught;     // signals seen but not yet acted on
  bool signalled = false;     // the signal pipe has something in it
  // The terminal was asked what its background is, and no key has been typed yet: its
  // answer is taken whenever it comes until then, before or after the attributes' answer.
  bool asked_background = false;
  bool hung_up = false;                             // the terminal has hung up
  RefusalBell refusals;                             // the bell for refused keys
  std::optional<Clock::time_point> sequence_began;  // the first byte of the sequence waited for
  bool hiding = false;                              // the cursor is hidden while a key is awaited

  explicit Impl(encoding::Charset terminal_charset) : charset(terminal_charset), keys(charset) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { end(); }

  // The terminal type's entry; false for one that cannot draw the screen.
  bool load(std::string& error) {
    const char* term_env = std::getenv("TERM");  // set, as check_environment() found
    if (!caps.load(term_env != nullptr ? term_env : "", error)) return false;
    if (caps.draws_screens()) return true;
    error = "terminal type '" + caps.name + "' cannot move the cursor";
    return false;
  }

  bool start(std::string& error) {
    // Until the terminal has said anything of its background.
    const Highlight highlight =
        no_colour_asked() ? std::nullopt : highlight_colour(caps.colors, std::nullopt);
    output.emplace(caps, charset, highlight);
    const auto [columns, lines] = terminal_size();
    output->resize(columns, lines);
    if (!mode::save()) {
      error = std::string("cannot read the terminal's mode: ") + std::strerror(errno);
      return false;
    }
    make_sequences();
    // Asked only where the answer can change the look, and not of the Linux console, which
    // would show the question as text.
    if (highlight && caps.name.rfind("linux", 0) != 0) {
      out += kBackgroundQuery;
      asked_background = true;
    }
    signals::on_fault(mode::restore);
    take_over();
    return true;
  }

  void make_sequences() {
    sequences = screen_sequences(caps);
    mode::set_leave(sequences.leave);
  }

  // The program's mode (keys one by one, no echo, the signal keys kept) and its screen.
  // Continued after a stop from outside, the program never gave the terminal back, but the
  // shell has since put it in its own mode: the mode is set again, and the screen, but the
  // title is not pushed a second time, so that each push has its pop.
  void take_over() {
    const bool still_ours = mode::is_set();
    mode::set_program_mode();
    out.insert(0, still_ours ? sequences.reenter : sequences.enter);
    if (hiding) {
      out += caps.civis;
      mode::set_cursor_hidden(true, caps.cnorm);
    }
    output->invalidate();
  }

  // Before the screen is given back, the cursor goes to the start of a fresh row below all
  // the program drew: where the terminal has no alternate screen, that is where the shell, and
  // the number left after quitting, go on; where it has one, the move is made on the screen
  // that is about to go.
  void end() {
    out.clear();
    if (mode::is_set() && output) {
      output->park_below(out);
      mode::write_bounded(out);
      out.clear();
    }
    mode::restore();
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
        show(shown);
        up_to_date = true;
      }
      // A character cut short waits for its rest however long it takes: its lead byte says
      // how many bytes follow.
      switch (wait(sequence_wait())) {
        case Waited::Input:
          if (!read_input()) return closed();
          break;
        case Waited::TimedOut:
          // The rest of the sequence is not coming: a lone Escape, or a key cut short.
          if (auto key = next_key(true)) return *key;
          break;
        case Waited::Signal:
          break;  // taken at the top
        case Waited::Closed:
          return closed();
      }
    }
  }

  Key read_key_without_cursor(const Canvas& shown, int col, int row) {
    hide_cursor(true);
    Key key = read_key(shown, col, row);
    hide_cursor(false);
    return key;
  }

  void hide_cursor(bool hide) {
    if (caps.civis.empty() || caps.cnorm.empty()) return;
    hiding = hide;
    mode::set_cursor_hidden(hide, caps.cnorm);
    out += hide ? caps.civis : caps.cnorm;
    if (!hide) flush();
  }

  // How long to wait for input: for ever, or what is left of the bound of a sequence begun.
  int sequence_wait() {
    if (!keys.partial_sequence()) {
      sequence_began.reset();
      return -1;
    }
    const auto now = Clock::now();
    if (!sequence_began) sequence_began = now;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*sequence_began + kEscapeDelay - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

  // A refused key rings the bell once the keys waiting have all been taken (show()).
  void refuse(const Canvas& shown) {
    canvas = &shown;
    refusals.refused();
  }

  void ring_refusal() {
    if (refusals.ring(RefusalBell::Clock::now())) out += bel();
  }

  // The terminal's bell, BEL itself where its entry names none.
  std::string_view bel() const { return caps.bel.empty() ? std::string_view("\a") : caps.bel; }

  // The terminal can send no more. A hangup is also a SIGHUP, which may come a moment before
  // or after the hangup is seen here; it ends the program the same way whichever comes first.
  Key closed() {
    signalled = true;  // a SIGHUP may be in the pipe without a wait having seen it
    take_signals();
    if (hung_up && signals::handled(SIGHUP)) end_by_signal(SIGHUP);
    return Key{KeyKind::Closed};
  }

  // The screen as it stands and the bell after it, kept for the write made where the program
  // next waits: the terminal works through its input in order, so each bell still comes with
  // the screen it belongs to, and a pass of ten bells costs one write instead of ten. Only a
  // program that rings on and on without waiting has its output written as it goes.
  void bell(const Canvas& shown) {
    canvas = &shown;
    take_signals();
    output->update(shown, std::nullopt, out);
    out += bel();
    if (out.size() >= kLongestHeldOutput) flush();
  }

  // The screen brought up to date, with the cursor where the key is awaited, and the bell
  // of a refused key after it, in the same write.
  void show(const Canvas& shown) {
    canvas = &shown;
    take_signals();  // before drawing, so that a resize is not drawn at the old size
    output->update(shown, cursor, out);
    ring_refusal();
    flush();
  }

  // The next key decoded; Ctrl-L is dealt with here, as a resize is, and the terminal's
  // answers, which are no keys.
  std::optional<Key> next_key(bool flushing = false) {
    while (auto key = flushing ? keys.flush() : keys.next()) {
      sequence_began.reset();
      if (key->kind == KeyKind::Reply) {
        take_reply(*key);
      } else if (key->kind == KeyKind::Redraw) {
        repaint();
      } else {
        asked_background = false;  // too late now: the screen has been seen in its colour
        return key;
      }
    }
    return std::nullopt;
  }

  // The answer to the question about the background gives the highlight its colour, and the
  // cells that have it are drawn again at once.
  void take_reply(const Key& reply) {
    if (!asked_background || reply.ch != U']' || reply.body.rfind("11;", 0) != 0) return;
    const auto dark = is_dark(std::string_view(reply.body).substr(3));
    if (!dark) return;
    asked_background = false;
    output->set_highlight(highlight_colour(caps.colors, dark));
    if (canvas == nullptr) return;  // drawn in that colour from the first
    output->update(*canvas, cursor, out);
    flush();
  }

  // Reads the signal pipe, only once a wait has found something in it.
  void note_signals() {
    if (!signalled) return;
    signalled = false;
    const signals::Caught now = signals::take();
    caught.resized |= now.resized;
    caught.continued |= now.continued;
    caught.stop |= now.stop;
    if (now.ending != 0) end_by_signal(now.ending);
  }

  void take_signals() {
    note_signals();
    signals::Caught acted = std::exchange(caught, {});
    if (acted.stop) {
      // Ctrl-Z: the terminal as the shell expects it while the program is stopped. The
      // SIGCONT that continues it is in the pipe once the stop returns, and is taken here
      // with it, so that the terminal is taken over once.
      end();
      signals::stop();
      signalled = true;
      note_signals();
      acted.resized = true;  // the terminal may have changed its size meanwhile
      acted.continued = true;
      caught.continued = caught.resized = false;
    }
    if (acted.resized) {
      const auto [columns, lines] = terminal_size();
      output->resize(columns, lines);
    }
    if (acted.continued) take_over();
    if (acted.continued || acted.resized) repaint();
  }

  [[noreturn]] void end_by_signal(int sig) {
    end();
    signals::end_by(sig);
  }

  // Paints the whole screen again, for a terminal whose contents are unknown.
  void repaint() {
    output->invalidate();
    if (canvas == nullptr) return;  // nothing is on it yet
    output->update(*canvas, cursor, out);
    flush();
  }

  // Writes the update in one piece, unless the terminal takes only part of it. While the
  // terminal takes nothing, a signal that ends the program still ends it.
  void flush() {
    write_all(out, STDOUT_FILENO, signals::pipe_fd(), [this] {
      signalled = true;
      note_signals();
    });
    out.clear();
  }

  // Waits until the terminal has bytes or a signal came; timeout_ms < 0 waits for ever.
  Waited wait(int timeout_ms) {
    const WaitResult result = wait_for_input(STDIN_FILENO, signals::pipe_fd(), timeout_ms);
    signalled |= result.signalled;
    hung_up |= result.hung_up;
    return result.what;
  }

  // Reads what the terminal sent; false once it can send no more: at the end of the input, or
  // on an error that another try would only meet again.
  bool read_input() {
    std::array<char, 4096> buf{};
    const ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
    if (n > 0) {
      keys.append(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    if (n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN))) return true;
    // Without canonical mode a terminal reads as ended, or fails with EIO, once it hangs up.
    if (n == 0 || errno == EIO) hung_up = true;
    if (n < 0) closed_reason = std::string("cannot read the terminal: ") + std::strerror(errno);
    return false;
  }
};

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() = default;

std::unique_ptr<Terminal> Terminal::open(std::string& error, Refusal& refusal) {
  if (!check_environment(error, refusal)) return nullptr;
  auto impl = std::make_unique<Impl>(terminal_charset());
  if (!impl->load(error)) return nullptr;
  // From here on the signals are the program's, so nothing else may fall back to another way.
  refusal = Refusal::Failed;
  if (!signals::install(error) || !impl->start(error)) return nullptr;
  return std::unique_ptr<Terminal>(new Terminal(std::move(impl)));
}

Key Terminal::read_key(const Canvas& canvas, int col, int row) {
  return impl_->read_key(canvas, col, row);
}

Key Terminal::read_key_without_cursor(const Canvas& canvas, int col, int row) {
  return impl_->read_key_without_cursor(canvas, col, row);
}

void Terminal::bell(const Canvas& canvas) { impl_->bell(canvas); }

void Terminal::refuse(const Canvas& canvas) { impl_->refuse(canvas); }

void Terminal::close() { impl_->end(); }

std::string Terminal::closed_reason() const { return impl_->closed_reason; }

encoding::Charset Terminal::charset() const { return impl_->charset; }

}  // namespace textscreen
