// squaring-aid for the Windows console: the main routine on the console's backend.
#include <windows.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "encoding/sjis.hpp"
#include "encoding/utf16.hpp"
#include "main/program.hpp"
#include "windows/console.hpp"
#include "windows/messages.hpp"

namespace {

// The console takes UTF-16 as wchar_t, which is char16_t's size here: the text is handed over
// as it is, without a copy.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

// Text for the user, from UTF-8: as UTF-16 to a console, whatever its code page, and as the
// UTF-8 bytes themselves to a file or a pipe. False when it could not be written.
bool put(DWORD which, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode) != 0) {
    const std::u16string text = encoding::utf16_from_utf8(utf8);
    return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()),
                         static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }
  return WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) != 0 &&
         written == utf8.size();
}

void error(std::string_view what) {
  put(STD_ERROR_HANDLE, "squaring-aid: " + std::string(what) + "\r\n");
}

// Whether the program is alone in its console, started from Explorer or the Start menu rather
// than from a console's shell: the window then closes as soon as it ends. (Under wine, started
// from a Unix shell, it is alone too.)
bool alone_in_console() {
  std::array<DWORD, 2> processes{};
  return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

// Alone in its console, the program keeps the window open until a key is pressed, so that
// what it left there can be read.
void wait_if_alone() {
  if (!alone_in_console()) return;
  put(STD_OUTPUT_HANDLE, windows::kPressAnyKeyToClose);
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (ReadConsoleInputW(in, &record, 1, &count) == 0) return;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) return;
  }
}

// Ends the program: gives the console back as it was, then leaves the number worked out in
// the console as one line of the user's own screen buffer, as on a terminal. Exits with status
// 0, or 1 when the number could not be written.
[[noreturn]] void PsEND(windows::Console& console, const std::string& number) {
  console.close();
  int status = 0;
  if (!number.empty() && !put(STD_OUTPUT_HANDLE, encoding::sjis_to_utf8(number) + "\r\n")) {
    error("cannot write the number");
    status = 1;
  }
  wait_if_alone();
  std::exit(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    std::u16string arg;
    for (const wchar_t* c = argv[1]; *c != 0; ++c) arg += static_cast<char16_t>(*c);
    const windows::Answer answer = windows::answer_for(arg);
    if (!answer.out.empty() && !put(STD_OUTPUT_HANDLE, answer.out)) {
      error("cannot write the answer");
      return 1;
    }
    if (!answer.err.empty()) put(STD_ERROR_HANDLE, answer.err);
    return answer.status;
  }
  std::string why;
  auto console = windows::Console::open(why);
  if (!console) {
    error(why);
    wait_if_alone();
    return 1;
  }
  textscreen::Screen screen(*console);
  squaring::Program program;
  if (squaring::run(program, screen) == squaring::Outcome::Ended)
    PsEND(*console, program.main.NIJYO);
  console->close();
  error(console->closed_reason());
  wait_if_alone();
  return 1;
}
