#include "terminal/options.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace squaring {

namespace {

constexpr std::string_view kUsage =
    "使い方: squaring-aid [--plain | --help | --version]\n"
    "平方根を一桁ずつ求めるための端末用のプログラムです。入力した数の末尾に 0〜9 を\n"
    "付けた 10 個の候補と、その正確な２乗を表示します。\n"
    "  数字や . を入力して Enter   数の末尾に付け加え、候補の表を表示する\n"
    "  - を入力して Enter          最後の 1 文字を削除する\n"
    "  * を入力して Enter          終了の確認: 1 で終了、9 で最初からやり直し\n"
    "  F1（または Ctrl-G）       説明の画面を表示する（何かキーを押すと戻る）\n"
    "1 で終了すると、求めた数を端末に 1 行で残します。\n"
    "--plain で、またはパイプやファイルとの間では、画面を描かずに 1 行ずつ\n"
    "読み書きします（スクリーンリーダー向け）。\n"
    "詳しくは man -L ja squaring-aid を見てください。\n"
    "\n"
    "Usage: squaring-aid [--plain | --help | --version]\n"
    "Works out square roots digit by digit in a terminal: for each digit 0 to 9 it\n"
    "shows the number typed so far with that digit appended, and its exact square.\n"
    "  digits or ., then Enter   append them to the number and show the table\n"
    "  -, then Enter             remove the last character\n"
    "  *, then Enter             ask whether to quit: 1 ends, 9 starts again\n"
    "  F1 (or Ctrl-G)            a help screen; any key goes back\n"
    "Ended by 1, it leaves the number worked out on the terminal, on one line.\n"
    "With --plain, and from or into a pipe or a file, it reads and writes line by\n"
    "line instead of drawing a screen (for screen readers).\n"
    "For more, see man squaring-aid.\n";

constexpr std::string_view kVersion = "squaring-aid " SQUARING_VERSION "\n";

// Writes text to standard output; a full disk or a closed pipe is an error, not an answer.
int print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "squaring-aid: cannot write: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

std::optional<int> handle_options(int argc, char** argv, bool& plain) {
  plain = argc >= 2 && std::string_view(argv[1]) == "--plain";
  const int first = plain ? 2 : 1;
  if (argc <= first) return std::nullopt;
  const std::string_view arg = argv[first];
  if (arg == "--help" || arg == "-h") return print(kUsage);
  if (arg == "--version" || arg == "-V") return print(kVersion);
  std::fprintf(stderr, "squaring-aid: unknown option '%s'\n", argv[first]);
  std::fprintf(stderr, "Try 'squaring-aid --help' for more information.\n");
  return 2;
}

}  // namespace squaring
