#include "encoding/sjis.hpp"
#include "main/program.hpp"

namespace squaring {

// Written here in UTF-8 for reading; the program holds and measures them in Shift_JIS.
const std::string& prompt_text() {
  static const std::string text =
      encoding::sjis_from_utf8("２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）");
  return text;
}

// Four full-width spaces at the end make it cover the longer-looking too-long message.
const std::string& quit_prompt_text() {
  static const std::string text =
      encoding::sjis_from_utf8("終了しますか。（Ｙ＝１，はじめに＝９）　　　　");
  return text;
}

const std::string& too_long_text() {
  static const std::string text =
      encoding::sjis_from_utf8("桁数が多すぎます。何かキーを押してください。");
  return text;
}

// In English, for whoever reads no Japanese: how to get help and how to quit.
const std::string& first_screen_hint() {
  static const std::string text = "F1 or Ctrl-G: help    * then Enter: quit";
  return text;
}

}  // namespace squaring
