// Reports the state of the console it runs in, for comparing what a program left behind with
// what it found: the input and output modes, whether the screen buffer of standard output is
// the active one (and what identifies it), and the code pages. Written to the file named as its
// argument, one "name value" a line, so that standard input and output stay the console's.
//   console_probe.exe REPORT.TXT
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string mode_of(HANDLE handle) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) == 0) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "0x%04lx", static_cast<unsigned long>(mode));
  return text;
}

// Whether out is the active screen buffer (CONOUT$ opens that one): a mark written to a cell
// through out is read back through CONOUT$, and the cell put back as it was.
std::string active(HANDLE out) {
  const HANDLE shown =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (shown == INVALID_HANDLE_VALUE) return "unknown";
  const COORD cell{0, 0};
  wchar_t was = 0;
  DWORD n = 0;
  ReadConsoleOutputCharacterW(out, &was, 1, cell, &n);
  const wchar_t mark = was == L'#' ? L'%' : L'#';
  WriteConsoleOutputCharacterW(out, &mark, 1, cell, &n);
  wchar_t seen = 0;
  ReadConsoleOutputCharacterW(shown, &seen, 1, cell, &n);
  WriteConsoleOutputCharacterW(out, &was, 1, cell, &n);
  CloseHandle(shown);
  return seen == mark ? "yes" : "no";
}

// What identifies the screen buffer behind out: its size, its cursor and its first cell.
std::string buffer_of(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out, &info) == 0) return "none";
  wchar_t first = 0;
  DWORD n = 0;
  ReadConsoleOutputCharacterW(out, &first, 1, COORD{0, 0}, &n);
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d cursor %d,%d first U+%04X", info.dwSize.X, info.dwSize.Y,
                info.dwCursorPosition.X, info.dwCursorPosition.Y, static_cast<unsigned>(first));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  FILE* report = std::fopen(argv[1], "wb");
  if (report == nullptr) return 1;
  std::fprintf(report, "input-mode %s\n", mode_of(in).c_str());
  std::fprintf(report, "output-mode %s\n", mode_of(out).c_str());
  std::fprintf(report, "output-buffer %s\n", buffer_of(out).c_str());
  std::fprintf(report, "output-is-active %s\n", active(out).c_str());
  std::fprintf(report, "input-code-page %u\n", GetConsoleCP());
  std::fprintf(report, "output-code-page %u\n", GetConsoleOutputCP());
  return std::fclose(report) == 0 ? 0 : 1;
}
