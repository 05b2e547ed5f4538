/*
 * Picks the program's whole command-line reply from one argument, as text for the two output
 * streams plus an exit status. Nothing is written here: the caller does the output and ends with
 * the status.
 */
#include "windows/messages.hpp"

#include "encoding/utf16.hpp"

namespace windows {
namespace {

// Each line ends in an explicit \r\n, since a file or a pipe is given these bytes as they are.
constexpr std::string_view kUsage =
    "使い方: squaring-aid [--help | --version]\r\n"
    "平方根を一桁ずつ求めるためのプログラムです。入力した数の末尾に 0〜9 を付けた\r\n"
    "10 個の候補と、その正確な２乗を表示します。\r\n"
    "  数字や . を入力して Enter   数の末尾に付け加え、候補の表を表示する\r\n"
    "  - を入力して Enter          最後の 1 文字を削除する\r\n"
    "  * を入力して Enter          終了の確認: 1 で終了、9 で最初からやり直し\r\n"
    "  F1（または Ctrl-G）         説明の画面を表示する（何かキーを押すと戻る）\r\n"
    "  Ctrl-C                      すぐに終了する\r\n"
    "詳しくは README.txt を見てください。\r\n"
    "\r\n"
    "Usage: squaring-aid [--help | --version]\r\n"
    "Works out square roots digit by digit in the console: for each digit 0 to 9 it\r\n"
    "shows the number typed so far with that digit appended, and its exact square.\r\n"
    "  digits or ., then Enter   append them to the number and show the table\r\n"
    "  -, then Enter             remove the last character\r\n"
    "  *, then Enter             ask whether to quit: 1 ends, 9 starts again\r\n"
    "  F1 (or Ctrl-G)            a help screen; any key goes back\r\n"
    "  Ctrl-C                    end at once\r\n"
    "For more, see README.txt.\r\n";

}  // namespace

Answer answer_for(std::u16string_view arg) {
  // Matches are exact and case-sensitive, so "--HELP" or an empty argument falls through to the
  // refusal.
  if (arg == u"--help" || arg == u"-h" || arg == u"/?") return {std::string(kUsage), {}, 0};
  // SQUARING_VERSION has to be a string literal, as it is joined to its neighbours at compile
  // time.
  if (arg == u"--version" || arg == u"-V") return {"squaring-aid " SQUARING_VERSION "\r\n", {}, 0};
  return {{},
          "squaring-aid: unknown option '" + encoding::utf8_from_utf16(arg) +
              "'\r\nTry 'squaring-aid --help' for more information.\r\n",
          2};
}

}  // namespace windows
