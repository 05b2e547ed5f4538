#include "windows/console.hpp"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "screen/highlight.hpp"
#include "screen/keys.hpp"
#include "screen/refusal_bell.hpp"
#include "windows/console_keys.hpp"
#include "windows/console_output.hpp"

namespace windows {
namespace {

constexpr DWORD kBellHz = 1000;
constexpr DWORD kBellMs = 30;

// What the console was before the program took it over, to be put back.
struct Saved {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;  // standard output, the user's screen buffer
  // The screen buffer that was active, as a handle of its own: a standard handle may stand
  // for whichever buffer is active when it is used (wine's do), and so cannot make the
  // user's buffer active again once the program's is.
  HANDLE active = INVALID_HANDLE_VALUE;
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  UINT input_code_page = 0;
  UINT output_code_page = 0;
};

// The console as the program holds it. One for the process: a console has one set of modes.
// The lock is held while the program writes to the console, so that a Ctrl-C or a closing
// window, told on a thread of its own, never puts the console back in the middle of a write.
struct Held {
  std::mutex lock;
  Saved saved;
  HANDLE buffer = INVALID_HANDLE_VALUE;  // the program's own screen buffer, while it is active
};

// Never destroyed: a console event may still come while exit() runs the destructors.
Held& held() {
  static Held& h = *new Held;
  return h;
}

// wchar_t is UTF-16 here, as char16_t is, so each piece goes to the console without a copy.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

void write(HANDLE buffer, std::u16string_view text) {
  DWORD written = 0;
  WriteConsoleW(buffer, reinterpret_cast<const wchar_t*>(text.data()),
                static_cast<DWORD>(text.size()), &written, nullptr);
}

// Puts the console back, once; the caller holds the lock.
void restore_locked(Held& h) {
  if (h.buffer == INVALID_HANDLE_VALUE) return;
  // For a console that passes escape sequences on to a terminal (wine's), that terminal's
  // wrapping and screen back; the program's own buffer, which is dropped, takes them too.
  // Written from the buffer's first cell, so that a console that keeps the sequences as text
  // (wine's) has room for them on the row: at the end of a full row they would wrap there.
  SetConsoleCursorPosition(h.buffer, COORD{0, 0});
  write(h.buffer, ConsoleOutput::kLeave);
  SetConsoleActiveScreenBuffer(h.saved.active != INVALID_HANDLE_VALUE ? h.saved.active
                                                                      : h.saved.out);
  if (h.saved.active != INVALID_HANDLE_VALUE) CloseHandle(h.saved.active);
  h.saved.active = INVALID_HANDLE_VALUE;
  CloseHandle(h.buffer);
  h.buffer = INVALID_HANDLE_VALUE;
  SetConsoleMode(h.saved.in, h.saved.in_mode);
  SetConsoleMode(h.saved.out, h.saved.out_mode);
  SetConsoleCP(h.saved.input_code_page);
  SetConsoleOutputCP(h.saved.output_code_page);
}

[[noreturn]] void end_interrupted() {
  Held& h = held();
  h.lock.lock();  // never given back: the process ends here
  restore_locked(h);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Ctrl-C (typed, or from another program), Ctrl-Break, the window closed, the
// user logging off: the console is put back, and the process ends as Windows would end it.
BOOL WINAPI on_console_event(DWORD /*event*/) { end_interrupted(); }

std::string describe(DWORD error) {
  std::vector<char> text(512);
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                 text.data(), static_cast<DWORD>(text.size()), nullptr);
  std::string message(text.data(), n);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(error) : message;
}

// Whether the console's background is dark, from its own colour table; nullopt where the
// console does not say.
std::optional<bool> background_is_dark(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(buffer, &info) == 0) return std::nullopt;
  const COLORREF colour = info.ColorTable[(info.wAttributes >> 4) & 0xF];
  return textscreen::is_dark(GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                             GetBValue(colour) / 255.0);
}

// Beep holds whoever calls it for as long as the tone lasts, so the bells are rung by a thread
// of their own, one after another, and the program goes on meanwhile. Beep rather than a BEL
// written out: conhost with escape sequences plays a BEL as a sound of the user's theme, often
// none, and wine's console drops it, where Beep reaches both (wine passes it on to its
// terminal as a BEL).
class Bells {
 public:
  void ring() {
    if (thread_ == nullptr) {
      waiting_ = CreateSemaphoreW(nullptr, 0, kMostWaiting, nullptr);
      if (waiting_ == nullptr) return;
      thread_ = CreateThread(nullptr, 0, &Bells::sound, waiting_, 0, nullptr);
      if (thread_ == nullptr) return;
    }
    ReleaseSemaphore(waiting_, 1, nullptr);  // none more once kMostWaiting wait already
  }

 private:
  static constexpr LONG kMostWaiting = 20;

  static DWORD WINAPI sound(void* waiting) {
    while (WaitForSingleObject(static_cast<HANDLE>(waiting), INFINITE) == WAIT_OBJECT_0)
      Beep(kBellHz, kBellMs);
    return 0;
  }

  HANDLE waiting_ = nullptr;  // one count for each bell not yet rung
  HANDLE thread_ = nullptr;
};

}  // namespace

struct Console::Impl {
  ConsoleOutput output;
  bool escapes = true;  // the buffer takes escape sequences; else it is given cells
  KeyTranslator translator;
  textscreen::KeyDecoder keys;
  const textscreen::Canvas* canvas = nullptr;  // what is shown, for a repaint during a wait
  std::pair<int, int> cursor{0, 0};
  std::string closed_reason = "the console's input has ended";
  Bells bells;
  textscreen::RefusalBell refusals;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { close(); }

  static void close() {
    Held& h = held();
    const std::lock_guard guard(h.lock);
    restore_locked(h);
  }

  bool start(std::string& error) {
    Held& h = held();
    Saved& s = h.saved;
    s.in = GetStdHandle(STD_INPUT_HANDLE);
    s.out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(s.in, &s.in_mode) == 0 || GetConsoleMode(s.out, &s.out_mode) == 0) {
      error =
          "standard input and output must be a console: start it from a Command Prompt, "
          "PowerShell or Windows Terminal, not through a pipe or a file";
      return false;
    }
    s.input_code_page = GetConsoleCP();
    s.output_code_page = GetConsoleOutputCP();
    s.active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(s.out, &info);
    const std::lock_guard guard(h.lock);
    h.buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (h.buffer == INVALID_HANDLE_VALUE) {
      error = "cannot create a screen buffer: " + describe(GetLastError());
      return false;
    }
    // As big as the window, so that it has no scroll bars; a failure leaves the default.
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    if (width > 0 && height > 0) SetConsoleScreenBufferSize(h.buffer, COORD{width, height});
    escapes =
        SetConsoleMode(h.buffer, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                     DISABLE_NEWLINE_AUTO_RETURN) != 0;
    if (!escapes) SetConsoleMode(h.buffer, ENABLE_PROCESSED_OUTPUT);
    // Keys one by one and resizes, nothing echoed. Ctrl-C is left to the console, which makes
    // a console event of it: wine 10's console drops a typed Ctrl-C when it is to come as a
    // key, where Windows and older wines give it either way.
    if (SetConsoleMode(s.in, ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT) == 0 ||
        SetConsoleActiveScreenBuffer(h.buffer) == 0) {
      error = "cannot take over the console: " + describe(GetLastError());
      restore_locked(h);
      return false;
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
    output.set_background(background_is_dark(s.out));
    return true;
  }

  static Size size() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(held().buffer, &info) == 0) return {};
    return {info.srWindow.Right - info.srWindow.Left + 1,
            info.srWindow.Bottom - info.srWindow.Top + 1};
  }

  void show(bool with_cursor) {
    if (canvas == nullptr) return;
    Held& h = held();
    const std::lock_guard guard(h.lock);
    if (h.buffer == INVALID_HANDLE_VALUE) return;
    CONSOLE_CURSOR_INFO cursor_info{};
    GetConsoleCursorInfo(h.buffer, &cursor_info);
    cursor_info.bVisible = FALSE;
    SetConsoleCursorInfo(h.buffer, &cursor_info);
    const Size window = size();
    const std::optional<std::pair<int, int>> follow =
        with_cursor ? std::optional(cursor) : std::nullopt;
    if (escapes) {
      for (const Piece& piece : output.update(*canvas, window, follow)) {
        // The console's cursor goes to the piece's row first, where its own bookkeeping
        // expects the text: a console that keeps the escape sequences as text (wine's) then
        // never wraps or scrolls because of them.
        SetConsoleCursorPosition(h.buffer, COORD{0, static_cast<SHORT>(piece.row)});
        write(h.buffer, piece.text);
      }
    } else {
      write_cells(h.buffer, output.cells(*canvas, window, follow));
    }
    if (!with_cursor) return;
    // Where the view shows the cursor's cell.
    const auto [col, row] = output.cursor_place(cursor);
    if (escapes) {
      // The cursor's place as an escape sequence too, for a console that passes them on to a
      // terminal of its own and moves that terminal's cursor relative to where it thinks it
      // is (wine's). Written where it fits on the row, so that it never wraps there.
      const std::u16string place = cursor_position(col, row);
      const int room = std::max(window.cols - static_cast<int>(place.size()), 0);
      SetConsoleCursorPosition(
          h.buffer, COORD{static_cast<SHORT>(std::min(col, room)), static_cast<SHORT>(row)});
      write(h.buffer, place);
    } else {
      SetConsoleCursorPosition(h.buffer, COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)});
    }
    cursor_info.bVisible = TRUE;
    SetConsoleCursorInfo(h.buffer, &cursor_info);
  }

  // The whole window as cells, for a console without escape sequences.
  static void write_cells(HANDLE buffer, const std::vector<std::vector<ConsoleCell>>& rows) {
    if (rows.empty() || rows.front().empty()) return;
    const auto cols = static_cast<SHORT>(rows.front().size());
    const auto height = static_cast<SHORT>(rows.size());
    std::vector<CHAR_INFO> cells;
    for (const auto& row : rows)
      for (const ConsoleCell& cell : row) {
        CHAR_INFO info{};
        info.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
        info.Attributes = cell.attributes;
        cells.push_back(info);
      }
    SMALL_RECT region{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(height - 1)};
    WriteConsoleOutputW(buffer, cells.data(), COORD{cols, height}, COORD{0, 0}, &region);
  }

  void repaint() {
    output.forget();
    show(true);
  }

  // Whether the console has input records that have not been read.
  static bool input_waiting() {
    DWORD count = 0;
    return GetNumberOfConsoleInputEvents(held().saved.in, &count) != 0 && count > 0;
  }

  textscreen::Key read_key(const textscreen::Canvas& shown, int col, int row) {
    canvas = &shown;
    cursor = {col, row};
    for (bool up_to_date = false;;) {
      // Each key record is a whole key, so a key begun is all there is of it: a lone Escape
      // need not wait for more.
      std::optional<textscreen::Key> key = keys.next_typed_or_flush();
      if (key && key->kind == textscreen::KeyKind::Redraw) {
        repaint();
        continue;
      }
      if (key) return *key;
      // Keys already waiting are all taken before the console is brought up to date, so a
      // paste is drawn once, and its refused keys ring one bell.
      if (!up_to_date && !input_waiting()) {
        show(true);
        if (refusals.ring(textscreen::RefusalBell::Clock::now())) bells.ring();
        up_to_date = true;
      }
      INPUT_RECORD record{};
      DWORD count = 0;
      if (ReadConsoleInputW(held().saved.in, &record, 1, &count) == 0) {
        closed_reason = "cannot read the console: " + describe(GetLastError());
        return textscreen::Key{textscreen::KeyKind::Closed};
      }
      if (count == 0) continue;
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        repaint();
      } else if (record.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        const ConsoleKey console_key{k.bKeyDown != 0, k.wVirtualKeyCode,
                                     static_cast<char16_t>(k.uChar.UnicodeChar),
                                     k.dwControlKeyState, k.wRepeatCount};
        if (KeyTranslator::is_ctrl_c(console_key)) end_interrupted();
        keys.append(translator.bytes_for(console_key));
      }
    }
  }

  void bell(const textscreen::Canvas& shown) {
    canvas = &shown;
    show(false);
    bells.ring();
  }

  void refuse(const textscreen::Canvas& shown) {
    canvas = &shown;
    refusals.refused();
  }
};

Console::Console(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Console::~Console() = default;

std::unique_ptr<Console> Console::open(std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->start(error)) return nullptr;
  return std::unique_ptr<Console>(new Console(std::move(impl)));
}

textscreen::Key Console::read_key(const textscreen::Canvas& canvas, int col, int row) {
  return impl_->read_key(canvas, col, row);
}

void Console::bell(const textscreen::Canvas& canvas) { impl_->bell(canvas); }

void Console::refuse(const textscreen::Canvas& canvas) { impl_->refuse(canvas); }

void Console::close() { impl_->close(); }

std::string Console::closed_reason() const { return impl_->closed_reason; }

}  // namespace windows
