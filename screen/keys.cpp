#include "screen/keys.hpp"

#include <algorithm>

#include "encoding/utf8.hpp"

namespace textscreen {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kBel = 0x07;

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
  return Key{KeyKind::Other};
}

// ESC [, parameters and intermediates (0x20 to 0x3F), one final byte (0x40 to 0x7E).
Step csi(std::string_view in, bool complete) {
  constexpr std::size_t kX10Report = 6;   // ESC [ M, then the button, column and row as bytes
  constexpr std::size_t kConsoleKey = 4;  // ESC [ [ and a letter: F1 to F5 of the Linux console
  if (in.size() > 2 && (in[2] == 'M' || in[2] == '[')) {
    const std::size_t length = in[2] == 'M' ? kX10Report : kConsoleKey;
    return in.size() >= length ? other(length) : cut_short(in, complete);
  }
  for (std::size_t i = 2; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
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

// Whether in begins a UTF-8 character that the bytes so far stop in the middle of.
bool cut_character(std::string_view in) {
  const std::size_t length = encoding::utf8_sequence_length(static_cast<unsigned char>(in[0]));
  if (length <= in.size()) return false;
  for (std::size_t i = 1; i < in.size(); ++i)
    if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) return false;
  return true;
}

Step escape(std::string_view in, bool complete) {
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
      const std::string_view rest = in.substr(1);
      if (cut_character(rest)) return cut_short(in, complete);
      char32_t c = 0;
      return other(1 + std::max<std::size_t>(encoding::decode_utf8(rest, 0, c), 1));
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

Step character(std::string_view in, bool complete) {
  char32_t c = 0;
  const std::size_t length = encoding::decode_utf8(in, 0, c);
  if (length == 0) {
    if (cut_character(in)) return cut_short(in, complete);
    return other(1);  // a byte that is not UTF-8: a key that stands for nothing
  }
  if (auto kind = control_key(c)) return Step{length, Key{*kind}};
  return Step{length, Key{KeyKind::Text, c}};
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
    const Step step = in[0] == kEsc ? escape(in, complete) : character(in, complete);
    if (step.length == 0) return std::nullopt;
    pos_ += step.length;
    if (step.key) return step.key;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::next() { return take(false); }

std::optional<Key> KeyDecoder::flush() { return take(true); }

}  // namespace textscreen
