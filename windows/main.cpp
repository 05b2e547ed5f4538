// squaring-aid for the Windows console: the main routine on the console's backend.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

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

// Ends the program: gives the console back as it was, then exits with status 0.
[[noreturn]] void PsEND(windows::Console& console) {
  console.close();
  std::exit(0);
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
    return 1;
  }
  textscreen::Screen screen(*console);
  squaring::Program program;
  if (squaring::run(program, screen) == squaring::Outcome::Ended) PsEND(*console);
  console->close();
  error(console->closed_reason());
  return 1;
}
