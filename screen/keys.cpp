#include "screen/keys.hpp"

#include <optional>

#include "encoding/charset.hpp"
#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"

namespace textscreen {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kBel = 0x07;
// What a character the program cannot hold is taken as: a key that the line refuses.
constexpr char32_t kReplacement = 0xFFFD;

using encoding::Charset;

unsigned char byte_at(std::string_view in, std::size_t i) {
  return static_cast<unsigned char>(in[i]);
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// What the bytes at the front make.
struct Step {
  std::size_t length = 0;  // bytes taken; 0 while the key is not whole yet
  std::optional<Key> key;  // nullopt for bytes that are no key: the bracketed-paste markers
};

Step other(std::size_t length) { return Step{length, Key{KeyKind::Other}}; }

// Bytes that stop in the middle: wait for the rest, or once none is coming take them all.
Step cut_short(std::string_view in, bool complete) { return complete ? other(in.size()) : Step{}; }

std::optional<Key> csi_key(std::string_view body) {
  if (body == "200~" || body == "201~") return std::nullopt;
  if (body == "C") return Key{KeyKind::Right};
  if (body == "D") return Key{KeyKind::Left};
  if (body == "H" || body == "1~" || body == "7~") return Key{KeyKind::Home};
  if (body == "F" || body == "4~" || body == "8~") return Key{KeyKind::End};
  if (body == "3~") return Key{KeyKind::Delete};
  if (body == "11~") return Key{KeyKind::Help};  // F1 of rxvt and of xterm's VT220 keyboard
  return Key{KeyKind::Other};
}

// ESC [ M and three fields, the button, the column and the row. Each is one byte, or in
// xterm's mode 1005, for a column or row past 95, a UTF-8 character of two bytes.
Step x10_report(std::string_view in, bool complete) {
  std::size_t i = 3;
  for (int field = 0; field < 3; ++field) {
    if (i >= in.size()) return cut_short(in, complete);
    const std::size_t length = encoding::utf8_sequence_length(byte_at(in, i));
    std::size_t k = 1;
    while (k < length && i + k < in.size() && is_continuation(byte_at(in, i + k))) ++k;
    if (length >= 2 && k < length && i + k == in.size()) return cut_short(in, complete);
    i += length >= 2 && k == length ? length : 1;
  }
  return other(i);
}

// ESC [, parameters and intermediates (0x20 to 0x3F), one final byte (0x40 to 0x7E).
Step csi(std::string_view in, bool complete) {
  if (in.size() > 2 && in[2] == 'M') return x10_report(in, complete);
  if (in.size() > 2 && in[2] == '[') {
    // ESC [ [ and a letter: F1 to F5 of the Linux console.
    constexpr std::size_t kConsoleKey = 4;
    if (in.size() < kConsoleKey) return cut_short(in, complete);
    return Step{kConsoleKey, Key{in[3] == 'A' ? KeyKind::Help : KeyKind::Other}};
  }
  for (std::size_t i = 2; i < in.size(); ++i) {
    const auto c = byte_at(in, i);
    if (c >= 0x40 && c <= 0x7E) return Step{i + 1, csi_key(in.substr(2, i - 1))};
    if (c < 0x20 || c > 0x3F) return other(i);  // not a CSI after all; this byte is not in it
  }
  return cut_short(in, complete);
}

std::optional<Key> ss3_key(char final) {
  switch (final) {
    case 'C':
      return Key{KeyKind::Right};
    case 'D':
      return Key{KeyKind::Left};
    case 'H':
      return Key{KeyKind::Home};
    case 'F':
      return Key{KeyKind::End};
    case 'M':
      return Key{KeyKind::Enter};
    case 'P':
      return Key{KeyKind::Help};  // F1
    case 'X':
      return Key{KeyKind::Text, U'='};
    default:
      // The keypad in application mode sends its character moved up by 0x40: j to y for
      // * + , - . / and 0 to 9.
      if (final >= 'j' && final <= 'y')
        return Key{KeyKind::Text, static_cast<char32_t>(final - 0x40)};
      return Key{KeyKind::Other};
  }
}

// ESC O, parameters (a modifier, as some terminals send), one final byte.
Step ss3(std::string_view in, bool complete) {
  for (std::size_t i = 2; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c >= 0x40 && c <= 0x7E) return Step{i + 1, i == 2 ? ss3_key(in[i]) : Key{}};
    if (c < 0x30 || c > 0x3F) return other(i);
  }
  return cut_short(in, complete);
}

// OSC, DCS, APC, PM: a string that runs to BEL or to ESC and one more byte.
Step control_string(std::string_view in, bool complete) {
  for (std::size_t i = 2; i < in.size(); ++i) {
    if (in[i] == kBel) return other(i + 1);
    if (in[i] == kEsc && i + 1 < in.size()) return other(i + 2);
  }
  return cut_short(in, complete);
}

// The character at the front of in, in the terminal's charset.
struct Char {
  enum class State { Whole, Cut, Bad } state = State::Bad;  // Bad: its first byte stands alone
  std::size_t length = 1;
  char32_t cp = kReplacement;
};

Char whole(std::size_t length, std::optional<char32_t> cp) {
  return Char{Char::State::Whole, length, cp.value_or(kReplacement)};
}

// Bytes that begin a character of length bytes: it is whole, cut short, or not one at all.
// fits tells whether a byte may follow the lead.
template <typename Fits>
std::optional<Char> check_rest(std::string_view in, std::size_t length, Fits fits) {
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return Char{Char::State::Cut};
    if (!fits(byte_at(in, i))) return Char{};
  }
  return std::nullopt;  // whole, to be converted
}

Char utf8_char(std::string_view in) {
  const std::size_t length = encoding::utf8_sequence_length(byte_at(in, 0));
  if (length == 0) return Char{};
  if (auto not_whole = check_rest(in, length, is_continuation)) return *not_whole;
  char32_t cp = 0;
  if (encoding::decode_utf8(in, 0, cp) == 0) return Char{};  // overlong, or a surrogate
  return whole(length, cp);
}

Char sjis_char(std::string_view in) {
  const auto lead = byte_at(in, 0);
  if (lead < 0x80) return whole(1, lead);
  if (!encoding::is_sjis_lead(lead)) {
    const auto cp = encoding::wide_from_sjis(in.substr(0, 1));  // half-width katakana
    return cp ? whole(1, cp) : Char{};
  }
  if (auto not_whole = check_rest(in, 2, encoding::is_sjis_trail)) return *not_whole;
  return whole(2, encoding::wide_from_sjis(in.substr(0, 2)));
}

Char eucjp_char(std::string_view in) {
  const auto lead = byte_at(in, 0);
  if (lead < 0x80) return whole(1, lead);
  const std::size_t length = encoding::eucjp_sequence_length(lead);
  if (length == 0) return Char{};
  const auto is_euc_byte = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
  if (auto not_whole = check_rest(in, length, is_euc_byte)) return *not_whole;
  std::optional<char32_t> cp;
  if (auto sjis = encoding::sjis_from_eucjp(in.substr(0, length)))
    cp = encoding::wide_from_sjis(*sjis);
  return whole(length, cp);  // JIS X 0212, three bytes, has no Shift_JIS form
}

Char char_at(std::string_view in, Charset charset) {
  switch (charset) {
    case Charset::EucJp:
      return eucjp_char(in);
    case Charset::ShiftJis:
      return sjis_char(in);
    case Charset::Utf8:
      break;
  }
  return utf8_char(in);
}

Step escape(std::string_view in, bool complete, Charset charset) {
  if (in.size() == 1) return cut_short(in, complete);  // a lone Escape, once it is alone
  switch (in[1]) {
    case '[':
      return csi(in, complete);
    case 'O':
      return ss3(in, complete);
    case ']':
    case 'P':
    case '_':
    case '^':
      return control_string(in, complete);
    case kEsc:
      return other(1);  // Escape pressed, and another sequence right behind it
    default: {
      // Alt and a key: one key, the character whole.
      const Char c = char_at(in.substr(1), charset);
      if (c.state == Char::State::Cut) return cut_short(in, complete);
      return other(1 + c.length);
    }
  }
}

std::optional<KeyKind> control_key(char32_t c) {
  switch (c) {
    case U'\r':
    case U'\n':
      return KeyKind::Enter;
    case 0x01:
      return KeyKind::Home;
    case 0x02:
      return KeyKind::Left;
    case 0x04:
      return KeyKind::DeleteOrEnd;
    case 0x05:
      return KeyKind::End;
    case 0x06:
      return KeyKind::Right;
    case 0x07:
      return KeyKind::Help;
    case 0x08:
    case 0x7F:
      return KeyKind::Backspace;
    case 0x0B:
      return KeyKind::KillToEnd;
    case 0x0C:
      return KeyKind::Redraw;
    case 0x15:
      return KeyKind::KillToStart;
    case 0x17:
      return KeyKind::KillWord;
    default:
      return std::nullopt;
  }
}

Step character(std::string_view in, bool complete, Charset charset) {
  const Char c = char_at(in, charset);
  if (c.state == Char::State::Cut) return cut_short(in, complete);
  if (c.state == Char::State::Bad) return other(1);  // a byte that begins no character
  if (auto kind = control_key(c.cp)) return Step{c.length, Key{*kind}};
  return Step{c.length, Key{KeyKind::Text, c.cp}};
}

}  // namespace

void KeyDecoder::append(std::string_view bytes) {
  bytes_.erase(0, pos_);
  pos_ = 0;
  bytes_.append(bytes);
}

std::optional<Key> KeyDecoder::take(bool complete) {
  while (pos_ < bytes_.size()) {
    const std::string_view in = std::string_view(bytes_).substr(pos_);
    const Step step =
        in[0] == kEsc ? escape(in, complete, charset_) : character(in, complete, charset_);
    if (step.length == 0) return std::nullopt;
    pos_ += step.length;
    if (step.key) return step.key;
  }
  return std::nullopt;
}

bool KeyDecoder::partial_sequence() const { return partial() && bytes_[pos_] == kEsc; }

std::optional<Key> KeyDecoder::next() { return take(false); }

std::optional<Key> KeyDecoder::flush() { return take(true); }

}  // namespace textscreen
