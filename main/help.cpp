#include "main/help.hpp"

#include "encoding/sjis.hpp"

namespace squaring {

const std::vector<std::string>& help_lines() {
  // Written here in UTF-8 for reading; the program holds and measures them in Shift_JIS. The
  // example is one a reader can follow on the screen itself: each step names the two squares
  // that the digit kept lies between.
  static const std::vector<std::string> lines = [] {
    const char* const utf8[] = {
        "squaring-aid: square roots worked out one digit at a time           F1 or Ctrl-G",
        "Type a number and press Enter. Below it come the ten numbers it makes with each",
        "digit 0 to 9 appended, and their exact squares. Keep the digit whose square is",
        "the largest not above the number you want the root of; type it, press Enter.",
        "A number without a point has one implied at its end: 1 shows 1.0 to 1.9, and 4",
        "then shows 14.0 to 14.9. Example, the square root of 2: type 1. and Enter; 1.4",
        "squares to 1.96 and 1.5 to 2.25, so type 4 and Enter; then 1, then 4: 1.414.",
        "At most 39 characters. \"-\" and Enter deletes the last one; \"*\" and Enter asks",
        "to quit; there 「Ｙ＝１」 asks for the key 1 (not Y) to end; 9 starts again.",
        "Backspace, Delete, the arrows, Home, End, Ctrl-U, Ctrl-K, Ctrl-W edit the line.",
        "",
        "平方根を１桁ずつ求める補助プログラムです。",
        "数を入力して Enter を押すと、その後ろに 0～9 の数字を付けた数と、それぞれの",
        "正確な２乗が表示されます。２乗が、平方根を求めたい数を超えない最大の数字を",
        "選んで入力し、Enter を押して次の桁に進みます。小数点のない数には末尾に小数点",
        "が補われます（1 なら 1.0～1.9、続けて 4 なら 14.0～14.9）。",
        "例：２の平方根を小数第３位まで求めるには、1. と入力して Enter。1.4 の２乗は",
        "1.96、1.5 は 2.25 なので 4 と入力して Enter、続けて 1 で Enter、4 で 1.414。",
        "キー：「-」と Enter で最後の１文字を削除。「*」と Enter で終了の確認になり、",
        "「Ｙ＝１」は 1 のキーで終了（Y では何も起きません）、9 で最初からやり直し。",
        "Backspace、Delete、矢印、Home、End、Ctrl-U、Ctrl-K、Ctrl-W で編集。39 桁まで。",
        "",
        "Press any key to go back.  何かキーを押すと元の画面に戻ります。",
    };
    std::vector<std::string> sjis;
    for (const char* line : utf8) sjis.push_back(encoding::sjis_from_utf8(line));
    return sjis;
  }();
  return lines;
}

}  // namespace squaring
