/*
 * Builds the command-line usage text as one string, a Japanese half followed by an English half.
 * Both halves take the same path: a usage line, then the platform's description, the shared keys,
 * the platform's keys, the shared notes and the platform's closing lines. The text stays in UTF-8
 * and is returned, not printed.
 */
#include "main/usage.hpp"

namespace squaring {
namespace {

// The keys of every system, in the columns the platforms' own keys line up with.
constexpr std::string_view kKeysJa[] = {
    "  数字や . を入力して Enter   数の末尾に付け加え、候補の表を表示する",
    "  - を入力して Enter          最後の 1 文字を削除する",
    "  * を入力して Enter          終了の確認: 1 で終了、9 で最初からやり直し",
    "  F1（または Ctrl-G）         説明の画面を表示する（何かキーを押すと戻る）",
};
// Descriptions start after 28 columns here, but after 30 in the Japanese list, counting a
// full-width character as two; pad a new entry to match.
constexpr std::string_view kKeysEn[] = {
    "  digits or ., then Enter   append them to the number and show the table",
    "  -, then Enter             remove the last character",
    "  *, then Enter             ask whether to quit: 1 ends, 9 starts again",
    "  F1 (or Ctrl-G)            a help screen; any key goes back",
};

// What a newcomer trips on, on every system: the point implied, and the quit prompt's Y=1.
constexpr std::string_view kNotesJa[] = {
    "小数点のない数には末尾に小数点が補われます（1 なら 1.0〜1.9、続けて 4 なら",
    "14.0〜14.9）。終了の確認の「Ｙ＝１」は 1 のキーのことです。",
};
constexpr std::string_view kNotesEn[] = {
    "A number without a point has one implied at its end: 1 shows 1.0 to 1.9, and 4",
    "after it 14.0 to 14.9. At the quit prompt, \"Y=1\" means the key 1.",
};

void add(std::string& out, std::string_view line, std::string_view line_end) {
  out += line;
  out += line_end;
}

// A template, so that the fixed arrays above and the platform's own lists share one loop; an empty
// list adds nothing, not even a blank line.
template <typename Lines>
void add_all(std::string& out, const Lines& lines, std::string_view line_end) {
  for (std::string_view line : lines) add(out, line, line_end);
}

}  // namespace

// Every line gets line_end, the last included, so a caller need not add one.
std::string usage_text(const UsagePlatform& platform, std::string_view line_end) {
  const std::string usage_line = "squaring-aid " + std::string(platform.options);
  std::string out;
  add(out, "使い方: " + usage_line, line_end);
  add_all(out, platform.about_ja, line_end);
  add_all(out, kKeysJa, line_end);
  add_all(out, platform.keys_ja, line_end);
  add_all(out, kNotesJa, line_end);
  add_all(out, platform.more_ja, line_end);
  // An empty line still gets its line_end, which makes the blank line between the two languages.
  add(out, "", line_end);
  add(out, "Usage: " + usage_line, line_end);
  add_all(out, platform.about_en, line_end);
  add_all(out, kKeysEn, line_end);
  add_all(out, platform.keys_en, line_end);
  add_all(out, kNotesEn, line_end);
  add_all(out, platform.more_en, line_end);
  return out;
}

}  // namespace squaring
