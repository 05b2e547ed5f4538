/*
 * Converts single characters between Shift_JIS and EUC-JP by arithmetic on JIS rows and columns,
 * and whole Shift_JIS texts into a chosen charset. sjis_to_charset cuts the text into characters
 * with sjis_char_length and hands each to wide_from_sjis or eucjp_from_sjis, so a failed
 * conversion costs that character alone. The single-character converters mirror each other and
 * answer nullopt, not a substitute, for what the other layout cannot hold.
 */
#include "encoding/charset.hpp"

#include <cctype>

#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"

namespace encoding {
namespace {

constexpr unsigned char kSingleShift2 = 0x8E;  // a half-width katakana follows
constexpr unsigned char kSingleShift3 = 0x8F;  // a JIS X 0212 character follows
constexpr unsigned char kEucFirst = 0xA1;      // the bytes of a JIS X 0208 character
constexpr unsigned char kEucLast = 0xFE;
constexpr unsigned char kKatakanaFirst = 0xA1;  // half-width katakana, one byte in Shift_JIS
constexpr unsigned char kKatakanaLast = 0xDF;
constexpr int kRowsPerLeadRange = 62;  // JIS rows of the Shift_JIS leads 0x81 to 0x9F

bool is_euc_byte(unsigned char b) { return b >= kEucFirst && b <= kEucLast; }

std::string two(int first, int second) {
  return {static_cast<char>(first), static_cast<char>(second)};
}

}  // namespace

std::optional<Charset> charset_named(std::string_view codeset) {
  std::string name;
  for (const char c : codeset)
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The whole reduced name has to match: "EUC-JP" gives "eucjp", but a full locale such as
  // "ja_JP.UTF-8" gives "jajputf8" and so nullopt.
  if (name == "utf8") return Charset::Utf8;
  if (name == "eucjp" || name == "ujis") return Charset::EucJp;
  if (name == "sjis" || name == "shiftjis" || name == "cp932" || name == "windows31j" ||
      name == "mskanji")
    return Charset::ShiftJis;
  return std::nullopt;
}

// Judges the lead alone; the bytes after it are neither counted nor checked here.
std::size_t eucjp_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead == kSingleShift2 || is_euc_byte(lead)) return 2;
  if (lead == kSingleShift3) return 3;
  return 0;
}

std::optional<std::string> eucjp_from_sjis(std::string_view one_char) {
  if (one_char.size() == 1) {
    const auto b = static_cast<unsigned char>(one_char[0]);
    if (b < 0x80) return std::string(one_char);
    if (b >= kKatakanaFirst && b <= kKatakanaLast) return two(kSingleShift2, b);
    return std::nullopt;
  }
  if (one_char.size() != 2) return std::nullopt;
  const auto lead = static_cast<unsigned char>(one_char[0]);
  const auto trail = static_cast<unsigned char>(one_char[1]);
  // Lead 0xEF ends at row 94, the last that EUC-JP can write (0xFE); 0xF0 would give row 95 and
  // the byte 0xFF.
  if (!is_sjis_lead(lead) || !is_sjis_trail(trail) || lead >= 0xF0) return std::nullopt;
  // Each lead byte covers two JIS rows: the odd one in trails 0x40 to 0x9E (0x7F left out),
  // the even one in trails 0x9F to 0xFC.
  int row = (lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + kRowsPerLeadRange / 2) * 2 + 1;
  int col = 0;
  if (trail >= 0x9F) {
    row += 1;
    col = trail - 0x9E;
  } else {
    // Trails past 0x7F step back by one to keep the columns unbroken: 0x7E is column 63 and 0x80
    // is column 64.
    col = trail - 0x3F - (trail > 0x7F ? 1 : 0);
  }
  // For example 0x88 0x9F: the lead gives row 15, the trail moves it to row 16, column 1, and the
  // result is 0xB0 0xA1.
  return two(row + 0xA0, col + 0xA0);
}

std::optional<std::string> sjis_from_eucjp(std::string_view one_char) {
  if (one_char.size() == 1) {
    if (static_cast<unsigned char>(one_char[0]) < 0x80) return std::string(one_char);
    return std::nullopt;
  }
  if (one_char.size() != 2) return std::nullopt;  // JIS X 0212 has no Shift_JIS form
  const auto first = static_cast<unsigned char>(one_char[0]);
  const auto second = static_cast<unsigned char>(one_char[1]);
  if (first == kSingleShift2) {
    if (second >= kKatakanaFirst && second <= kKatakanaLast) return std::string(1, one_char[1]);
    return std::nullopt;
  }
  if (!is_euc_byte(first) || !is_euc_byte(second)) return std::nullopt;
  const int row = first - 0xA0;
  const int col = second - 0xA0;
  // Two rows share a lead, and the leads jump after row 62: row 62 gives 0x9F, row 63 gives 0xE0.
  const int lead = (row + 1) / 2 + (row <= kRowsPerLeadRange ? 0x80 : 0xC0);
  const int trail = row % 2 == 1 ? col + 0x3F + (col >= 64 ? 1 : 0) : col + 0x9E;
  return two(lead, trail);
}

std::string sjis_to_charset(std::string_view sjis, Charset charset) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto len = static_cast<std::size_t>(sjis_char_length(sjis, i));
    const std::string_view one = sjis.substr(i, len);
    bool done = false;
    if (charset == Charset::ShiftJis) {
      // The bytes stay as they are, but only when CP932 assigns them a character; a lead byte
      // without its trail becomes "?".
      if (wide_from_sjis(one)) out += one, done = true;
    } else if (charset == Charset::EucJp) {
      if (auto euc = eucjp_from_sjis(one)) out += *euc, done = true;
    } else if (auto cp = wide_from_sjis(one)) {
      append_utf8(out, *cp);
      done = true;
    }
    if (!done) out.append(len, '?');
    i += len;
  }
  return out;
}

}  // namespace encoding
