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
        "Type a number and press Enter. Below it come the number with each digit 0 to 9",
        "appended, and the exact square of each. Keep the digit whose square is the",
        "largest that does not pass your target, type it, press Enter, and go on.",
        "Example, the square root of 2 to three places: type 1. and Enter; 1.4 squares",
        "to 1.96 and 1.5 to 2.25, so type 4 and Enter; then 1 and Enter; then 4: 1.414.",
        "Keys: \"-\" and Enter deletes the last character. \"*\" and Enter asks to quit:",
        "then 1 ends the program and 9 starts again. Backspace, Delete, the arrows,",
        "Home, End and Ctrl-U, Ctrl-K, Ctrl-W edit the line. At most 39 characters.",
        "",
        "平方根を１桁ずつ求める補助プログラムです。",
        "数を入力して Enter を押すと、その後ろに 0～9 の数字を付けた数と、それぞれの",
        "正確な２乗が表示されます。２乗が目標を超えない最大の数字を選んで入力し、",
        "Enter を押して次の桁に進みます。",
        "例：２の平方根を小数第３位まで求めるには、1. と入力して Enter。1.4 の２乗は",
        "1.96、1.5 は 2.25 なので 4 と入力して Enter、続けて 1 で Enter、4 で 1.414。",
        "キー：「-」と Enter で最後の１文字を削除。「*」と Enter で終了の確認になり、",
        "1 で終了、9 で最初からやり直し。Backspace、Delete、矢印、Home、End、",
        "Ctrl-U、Ctrl-K、Ctrl-W で行を編集できます。小数点を含めて 39 桁まで。",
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
