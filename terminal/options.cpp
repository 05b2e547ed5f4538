/*
 * Settles the command line before any screen is started. handle_options returns an exit status
 * when the program should end at once, or nullopt when it should run, with plain saying in which
 * way. The help and version texts go out through print, whose result becomes that status.
 */
#include "terminal/options.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "main/usage.hpp"

namespace squaring {

namespace {

std::string usage() {
  return usage_text(
      {.about_ja =
           {"平方根を一桁ずつ求めるための端末用のプログラムです。入力した数の末尾に 0〜9 を",
            "付けた 10 個の候補と、その正確な２乗を表示します。"},
       .keys_ja = {},
       .more_ja = {"1 で終了すると、求めた数を端末に 1 行で残します。",
                   "--plain で、またはパイプやファイルとの間では、画面を描かずに 1 行ずつ",
                   "読み書きします（スクリーンリーダー向け）。",
                   "詳しくは man -L ja squaring-aid を見てください。"},
       .about_en =
           {"Works out square roots digit by digit in a terminal: for each digit 0 to 9 it",
            "shows the number typed so far with that digit appended, and its exact square."},
       .keys_en = {},
       .more_en = {"Ended by 1, it leaves the number worked out on the terminal, on one line.",
                   "With --plain, and from or into a pipe or a file, it reads and writes line by",
                   "line instead of drawing a screen (for screen readers).",
                   "For more, see man squaring-aid."},
       .options = "[--plain | --help | --version]"},
      "\n");
}

// The three pieces join at compile time, so SQUARING_VERSION must expand to a string literal.
constexpr std::string_view kVersion = "squaring-aid " SQUARING_VERSION "\n";

// Writes text to standard output; a full disk or a closed pipe is an error, not an answer.
int print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // fwrite may only fill the buffer, so a failure can first show at fflush; ferror also catches
  // one from an earlier write.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "squaring-aid: cannot write: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

std::optional<int> handle_options(int argc, char** argv, bool& plain) {
  plain = argc >= 2 && std::string_view(argv[1]) == "--plain";
  // After --plain one more argument is looked at: "--plain --help" prints the help, while "--help
  // --plain" prints it too but leaves the second argument unread.
  const int first = plain ? 2 : 1;
  if (argc <= first) return std::nullopt;
  const std::string_view arg = argv[first];
  if (arg == "--help" || arg == "-h") return print(usage());
  if (arg == "--version" || arg == "-V") return print(kVersion);
  std::fprintf(stderr, "squaring-aid: unknown option '%s'\n", argv[first]);
  std::fprintf(stderr, "Try 'squaring-aid --help' for more information.\n");
  // Status 2 keeps a wrong option apart from the 1 of a failed write.
  return 2;
}

}  // namespace squaring
