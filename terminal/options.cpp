#include "terminal/options.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace squaring {

namespace {

constexpr std::string_view kUsage =
    "使い方: squaring-aid [--help | --version]\n"
    "平方根を一桁ずつ求めるための端末用のプログラムです。入力した数の末尾に 0〜9 を\n"
    "付けた 10 個の候補と、その正確な２乗を表示します。\n"
    "  数字や . を入力して Enter   数の末尾に付け加え、候補の表を表示する\n"
    "  - を入力して Enter          最後の 1 文字を削除する\n"
    "  * を入力して Enter          終了の確認: 1 で終了、9 で最初からやり直し\n"
    "  F1（または Ctrl-G）         説明の画面を表示する（何かキーを押すと戻る）\n"
    "小数点のない数には末尾に小数点が補われます（1 なら 1.0〜1.9、続けて 4 なら\n"
    "14.0〜14.9）。終了の確認の「Ｙ＝１」は 1 のキーのことです。\n"
    "1 で終了すると、求めた数を端末に 1 行で残します。\n"
    "詳しくは man -L ja squaring-aid を見てください。\n"
    "\n"
    "Usage: squaring-aid [--help | --version]\n"
    "Works out square roots digit by digit in a terminal: for each digit 0 to 9 it\n"
    "shows the number typed so far with that digit appended, and its exact square.\n"
    "  digits or ., then Enter   append them to the number and show the table\n"
    "  -, then Enter             remove the last character\n"
    "  *, then Enter             ask whether to quit: 1 ends, 9 starts again\n"
    "  F1 (or Ctrl-G)            a help screen; any key goes back\n"
    "A number without a point has one implied at its end: 1 shows 1.0 to 1.9, and 4\n"
    "after it 14.0 to 14.9. At the quit prompt, \"Y=1\" means the key 1.\n"
    "Ended by 1, it leaves the number worked out on the terminal, on one line.\n"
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

std::optional<int> handle_options(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return print(kUsage);
  if (arg == "--version" || arg == "-V") return print(kVersion);
  std::fprintf(stderr, "squaring-aid: unknown option '%s'\n", argv[1]);
  std::fprintf(stderr, "Try 'squaring-aid --help' for more information.\n");
  return 2;
}

}  // namespace squaring
