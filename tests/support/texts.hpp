// The program's texts as they appear on a row of the screen, the canvas and the terminal alike,
// written out here on their own so that a change to any of them shows up as a failing test.
#pragma once

#include <string>

const std::string kPrompt =
    "          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）";
const std::string kProgress = "          次の桁を加え、結果を出力します。";
const std::string kQuit = "     終了しますか。（Ｙ＝１，はじめに＝９）　　　　";
const std::string kHint = "          F1 or Ctrl-G: help    * then Enter: quit";
const std::string kTooLong = "     桁数が多すぎます。何かキーを押してください。";
