#include "screen/keys.hpp"

#include <optional>
#include <string>
#include <utility>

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
Step no_key(std::size_t length) { return Step{length, std::nullopt}; }

// Bytes that stop in the middle: wait for the rest, or once none is coming take them all.
Step cut_short(std::string_view in, bool complete) { return complete ? other(in.size()) : Step{}; }

// A control string, or a sequence's parameters, that has run this long without its end is
// never going to end: it is dropped, and so is the rest of it as it comes.
constexpr std::size_t kSequenceBound = 4096;

// What begins a sequence: ESC and a byte, or a C1 control where the charset lets one stand:
// a byte of its own in EUC-JP, outside its two lead bytes; a character U+0080 to U+009F in
// UTF-8. In Shift_JIS every one of those bytes leads a character.
struct Introducer {
  std::size_t length = 0;  // 0: none at the front, or not yet known
  char final = 0;          // the 7-bit form's second byte: '[' for CSI, ']' for OSC, ...
};

bool is_sequence_byte(char c) {
  return c == '[' || c == 'O' || c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

// The C1 control at the front of in; length 0 where there is none or only its first byte.
Introducer c1_at(std::string_view in, Charset charset) {
  unsigned char code = 0;
  std::size_t length = 0;
  if (charset == Charset::EucJp && byte_at(in, 0) >= 0x80 && byte_at(in, 0) <= 0x9F &&
      byte_at(in, 0) != 0x8E && byte_at(in, 0) != 0x8F) {
    code = byte_at(in, 0);
    length = 1;
  } else if (charset == Charset::Utf8 && byte_at(in, 0) == 0xC2 && in.size() > 1 &&
             byte_at(in, 1) >= 0x80 && byte_at(in, 1) <= 0x9F) {
    code = byte_at(in, 1);
    length = 2;
  } else {
    return {};
  }
  return Introducer{length, static_cast<char>(code - 0x40)};
}

// Where a control string's text ends, from its first byte on: at BEL or ST, ESC backslash or
// the C1 ST where C1 controls stand.
struct StringEnd {
  enum class How { Ended, Broken, Open } how = How::Open;
  std::size_t text_end = 0;  // where the text stops
  std::size_t length = 0;    // the bytes taken: the text and its end; for Open, what may go
};

StringEnd string_end(std::string_view in, std::size_t from, Charset charset) {
  for (std::size_t i = from; i < in.size(); ++i) {
    if (in[i] == kBel) return {StringEnd::How::Ended, i, i + 1};
    if (in[i] == kEsc) {
      if (i + 1 == in.size()) return {StringEnd::How::Open, i, i};
      // Any other sequence breaks the string off, as terminals do with theirs: the string
      // is lost, and what follows is read afresh.
      if (in[i + 1] == '\\') return {StringEnd::How::Ended, i, i + 2};
      return {StringEnd::How::Broken, i, i};
    }
    if (charset == Charset::EucJp && byte_at(in, i) == 0x9C)
      return {StringEnd::How::Ended, i, i + 1};
    if (charset == Charset::Utf8 && byte_at(in, i) == 0xC2) {
      if (i + 1 == in.size()) return {StringEnd::How::Open, i, i};
      if (byte_at(in, i + 1) == 0x9C) return {StringEnd::How::Ended, i, i + 2};
    }
  }
  return {StringEnd::How::Open, in.size(), in.size()};
}

// OSC, DCS, SOS, PM, APC after an introducer of length intro: an answer of the terminal's,
// handed on with its text.
Step control_string(std::string_view in, Introducer intro, bool complete, Charset charset,
                    bool& dropping) {
  const StringEnd end = string_end(in, intro.length, charset);
  switch (end.how) {
    case StringEnd::How::Ended:
      return Step{end.length,
                  Key{KeyKind::Reply, static_cast<char32_t>(intro.final),
                      std::string(in.substr(intro.length, end.text_end - intro.length))}};
    case StringEnd::How::Broken:
      return no_key(end.length);
    case StringEnd::How::Open:
      break;
  }
  if (complete) return no_key(in.size());
  if (in.size() > kSequenceBound) {
    dropping = true;
    return no_key(end.length);
  }
  return Step{};
}

// What an answer-like CSI is: the terminal's attributes (DA1, DA2), never a key.
std::optional<Key> csi_key(std::string_view body) {
  if (body == "200~" || body == "201~") return std::nullopt;
  if (body == "C") return Key{KeyKind::Right};
  if (body == "D") return Key{KeyKind::Left};
  if (body == "H" || body == "1~" || body == "7~") return Key{KeyKind::Home};
  if (body == "F" || body == "4~" || body == "8~") return Key{KeyKind::End};
  if (body == "3~") return Key{KeyKind::Delete};
  if (body == "11~") return Key{KeyKind::Help};  // F1 of rxvt and of xterm's VT220 keyboard
  if ((body.front() == '?' || body.front() == '>') && body.back() == 'c')
    return Key{KeyKind::Reply, U'[', std::string(body)};
  return Key{KeyKind::Other};
}

// A mouse report of the X10 form: the introducer, M, and three fields, the button, the column
// and the row. Each is one byte, or in xterm's mode 1005, for a value past 95, a UTF-8
// character of two bytes. The two forms cannot be told apart by their bytes alone (column 164
// is C4 in one and begins a character in the other), but a terminal sends a report in one
// write: the 1005 reading is taken where it is whole in the bytes that have come, the plain
// one where only it is.
Step x10_report(std::string_view in, std::size_t start, bool complete) {
  constexpr int kFields = 3;
  if (in.size() >= start + kFields) {
    std::size_t i = start;
    bool whole = true;
    for (int field = 0; field < kFields && whole; ++field) {
      if (i >= in.size() || byte_at(in, i) < 0x20) {
        whole = false;
      } else if (byte_at(in, i) < 0x80) {
        i += 1;
      } else {
        whole = encoding::utf8_sequence_length(byte_at(in, i)) == 2 && i + 1 < in.size() &&
                is_continuation(byte_at(in, i + 1));
        i += 2;
      }
    }
    return other(whole ? i : start + kFields);
  }
  return cut_short(in, complete);
}

// Highlight tracking's reports: the introducer, t or T, and a fixed count of coordinate bytes.
Step fixed_report(std::string_view in, std::size_t length, bool complete) {
  return in.size() >= length ? other(length) : cut_short(in, complete);
}

// CSI after an introducer of length intro: parameters and intermediates (0x20 to 0x3F), one
// final byte (0x40 to 0x7E).
Step csi(std::string_view in, std::size_t intro, bool complete) {
  if (in.size() > intro && in[intro] == 'M') return x10_report(in, intro + 1, complete);
  if (in.size() > intro && in[intro] == 't') return fixed_report(in, intro + 3, complete);
  if (in.size() > intro && in[intro] == 'T') return fixed_report(in, intro + 7, complete);
  if (intro == 2 && in.size() > 2 && in[2] == '[') {
    // ESC [ [ and a letter: F1 to F5 of the Linux console.
    constexpr std::size_t kConsoleKey = 4;
    if (in.size() < kConsoleKey) return cut_short(in, complete);
    return Step{kConsoleKey, Key{in[3] == 'A' ? KeyKind::Help : KeyKind::Other}};
  }
  for (std::size_t i = intro; i < in.size() && i <= kSequenceBound; ++i) {
    const auto c = byte_at(in, i);
    if (c >= 0x40 && c <= 0x7E) return Step{i + 1, csi_key(in.substr(intro, i + 1 - intro))};
    if (c < 0x20 || c > 0x3F) return other(i);  // not a CSI after all; this byte is not in it
  }
  if (in.size() > kSequenceBound) return other(kSequenceBound);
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

// SS3, parameters (a modifier, as some terminals send), one final byte.
Step ss3(std::string_view in, std::size_t intro, bool complete) {
  for (std::size_t i = intro; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c >= 0x40 && c <= 0x7E) return Step{i + 1, i == intro ? ss3_key(in[i]) : Key{}};
    if (c < 0x30 || c > 0x3F) return other(i);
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

// The sequence begun by intro at the front of in.
Step sequence(std::string_view in, Introducer intro, bool complete, Charset charset,
              bool& dropping) {
  switch (intro.final) {
    case '[':
      return csi(in, intro.length, complete);
    case 'O':
      return ss3(in, intro.length, complete);
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      return control_string(in, intro, complete, charset, dropping);
    default:
      return no_key(intro.length);  // another C1 control, such as an ST with no string
  }
}

Step escape(std::string_view in, bool complete, Charset charset, bool& dropping) {
  if (in.size() == 1) return cut_short(in, complete);  // a lone Escape, once it is alone
  if (is_sequence_byte(in[1]))
    return sequence(in, Introducer{2, in[1]}, complete, charset, dropping);
  if (in[1] == kEsc) return other(1);  // Escape pressed, and another sequence right behind it
  // Alt and a key: one key, the character whole.
  const Char c = char_at(in.substr(1), charset);
  if (c.state == Char::State::Cut) return cut_short(in, complete);
  return other(1 + c.length);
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
  // A lone Escape has waited, and what comes now in a read of its own cannot go on from it:
  // the Escape is a key of its own, and the new bytes are read afresh. A terminal sends Alt
  // and a key in one write.
  if (!bytes.empty() && !dropping_ && pos_ + 1 == bytes_.size() && bytes_[pos_] == kEsc &&
      !is_sequence_byte(bytes[0]))
    escape_alone_ = true;
  bytes_.erase(0, pos_);
  pos_ = 0;
  bytes_.append(bytes);
}

// The rest of a control string too long to keep, up to its end. Gives whether it has ended.
bool KeyDecoder::drop_string(bool complete) {
  const std::string_view in = std::string_view(bytes_).substr(pos_);
  const StringEnd end = string_end(in, 0, charset_);
  pos_ += complete ? in.size() : end.length;
  dropping_ = !complete && end.how == StringEnd::How::Open;
  return !dropping_;
}

std::optional<Key> KeyDecoder::take(bool complete) {
  if (dropping_ && !drop_string(complete)) return std::nullopt;
  while (pos_ < bytes_.size()) {
    const std::string_view in = std::string_view(bytes_).substr(pos_);
    Step step;
    if (in[0] == kEsc && std::exchange(escape_alone_, false)) {
      step = other(1);
    } else if (in[0] == kEsc) {
      step = escape(in, complete, charset_, dropping_);
    } else if (const Introducer c1 = c1_at(in, charset_); c1.length > 0) {
      step = sequence(in, c1, complete, charset_, dropping_);
    } else {
      step = character(in, complete, charset_);
    }
    pos_ += step.length;
    if (dropping_ && !drop_string(complete)) return std::nullopt;
    if (step.length == 0) return std::nullopt;
    if (step.key) return step.key;
  }
  return std::nullopt;
}

bool KeyDecoder::partial_sequence() const {
  if (dropping_) return true;
  if (!partial()) return false;
  const std::string_view in = std::string_view(bytes_).substr(pos_);
  return in[0] == kEsc || c1_at(in, charset_).length > 0;
}

std::optional<Key> KeyDecoder::next() { return take(false); }

std::optional<Key> KeyDecoder::flush() { return take(true); }

}  // namespace textscreen
