#include "windows/messages.hpp"

#include "encoding/utf8.hpp"

namespace windows {
namespace {

constexpr std::string_view kUsage =
    "使い方: squaring-aid [--help | --version]\r\n"
    "平方根を一桁ずつ求めるためのプログラムです。入力した数の末尾に 0〜9 を付けた\r\n"
    "10 個の候補と、その正確な２乗を表示します。\r\n"
    "  数字や . を入力して Enter   数の末尾に付け加え、候補の表を表示する\r\n"
    "  - を入力して Enter          最後の 1 文字を削除する\r\n"
    "  * を入力して Enter          終了の確認: 1 で終了、9 で最初からやり直し\r\n"
    "  Ctrl-C                      すぐに終了する\r\n"
    "詳しくは README.txt を見てください。\r\n"
    "\r\n"
    "Usage: squaring-aid [--help | --version]\r\n"
    "Works out square roots digit by digit in the console: for each digit 0 to 9 it shows\r\n"
    "the number typed so far with that digit appended, and its exact square.\r\n"
    "  digits or ., then Enter   append them to the number and show the table\r\n"
    "  -, then Enter             remove the last character\r\n"
    "  *, then Enter             ask whether to quit: 1 ends, 9 starts again\r\n"
    "  Ctrl-C                    end at once\r\n"
    "For more, see README.txt.\r\n";

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // half a pair
    }
    encoding::append_utf8(out, c);
  }
  return out;
}

}  // namespace

Answer answer_for(std::u16string_view arg) {
  if (arg == u"--help" || arg == u"-h" || arg == u"/?") return {std::string(kUsage), {}, 0};
  if (arg == u"--version" || arg == u"-V") return {"squaring-aid " SQUARING_VERSION "\r\n", {}, 0};
  return {{},
          "squaring-aid: unknown option '" + utf8_from_utf16(arg) +
              "'\r\nTry 'squaring-aid --help' for more information.\r\n",
          2};
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = encoding::decode_utf8(utf8, i, c);
    if (length == 0) {
      c = 0xFFFD;
      ++i;
    } else {
      i += length;
    }
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace windows
