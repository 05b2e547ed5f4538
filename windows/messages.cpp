/*
 * Turns a command-line argument into a complete reply, both texts and the exit status, without
 * writing anything itself. The help text is assembled by squaring::usage_text from the lines given
 * here.
 */
#include "windows/messages.hpp"

#include <string>

#include "encoding/utf16.hpp"
#include "main/usage.hpp"

namespace windows {
namespace {

std::string usage() {
  // Designated initialisers must keep the order in which the struct declares its members.
  return squaring::usage_text(
      {.about_ja = {"平方根を一桁ずつ求めるためのプログラムです。入力した数の末尾に 0〜9 を付けた",
                    "10 個の候補と、その正確な２乗を表示します。"},
       .keys_ja = {"  Ctrl-C                      すぐに終了する"},
       .more_ja = {"1 で終了すると、求めた数をコンソールに 1 行で残します。",
                   "詳しくは README.txt を見てください。"},
       .about_en =
           {"Works out square roots digit by digit in the console: for each digit 0 to 9 it",
            "shows the number typed so far with that digit appended, and its exact square."},
       .keys_en = {"  Ctrl-C                    end at once"},
       .more_en = {"Ended by 1, it leaves the number worked out in the console, on one line.",
                   "For more, see README.txt."}},
      "\r\n");
}

}  // namespace

// Matching is exact and case-sensitive: -V gives the version, while -v or an empty argument is
// refused with status 2.
Answer answer_for(std::u16string_view arg) {
  if (arg == u"--help" || arg == u"-h" || arg == u"/?") return {usage(), {}, 0};
  // SQUARING_VERSION must expand to a string literal, as adjacent literals are joined at compile
  // time.
  if (arg == u"--version" || arg == u"-V") return {"squaring-aid " SQUARING_VERSION "\r\n", {}, 0};
  return {{},
          "squaring-aid: unknown option '" + encoding::utf8_from_utf16(arg) +
              "'\r\nTry 'squaring-aid --help' for more information.\r\n",
          2};
}

}  // namespace windows
