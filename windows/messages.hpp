// What the Windows program says on its command line, kept free of the Windows API so that it
// is tested on every system.
#pragma once

#include <string>
#include <string_view>

namespace windows {

// The answer to the first argument: what to write to standard output and to standard error,
// in UTF-8 with CRLF line ends, and the exit status.
struct Answer {
  std::string out;
  std::string err;
  int status = 0;
};

// What the program says before its window closes, when it was alone in its console.
inline constexpr std::string_view kPressAnyKeyToClose =
    "\r\n何かキーを押すとウィンドウを閉じます。 / Press any key to close this window.\r\n";

// --help or /? (0), --version (0), or anything else, refused (2).
Answer answer_for(std::u16string_view arg);

}  // namespace windows
