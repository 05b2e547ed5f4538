#include "screen/keys.hpp"

#include "screen/sjis.hpp"

namespace textscreen {

namespace {
constexpr wchar_t kEsc = 0x1B;
constexpr wchar_t kBel = 0x07;
}  // namespace

bool EscapeParser::feed(wchar_t c) {
  switch (stage_) {
    case Stage::Start:
      if (c == L'[') {
        stage_ = Stage::Csi;
      } else if (c == L'O') {
        stage_ = Stage::Ss3;
      } else if (c == L']' || c == L'P' || c == L'_' || c == L'^') {
        stage_ = Stage::String;  // OSC, DCS, APC, PM: run to BEL or ESC backslash
      } else {
        done_ = true;  // Alt with a key, or ESC ESC: one key either way
      }
      break;
    case Stage::Csi:
      if (c < 0x20 || c > 0x7E) {
        done_ = true;  // not a CSI after all; what came so far is swallowed with it
      } else {
        body_ += static_cast<char>(c);
        if (c >= 0x40) done_ = true;  // the final byte
      }
      break;
    case Stage::Ss3:
      body_ += (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '?';
      done_ = true;
      break;
    case Stage::String:
      if (c == kBel) done_ = true;
      if (c == kEsc) stage_ = Stage::StringEsc;
      break;
    case Stage::StringEsc:
      done_ = true;
      break;
  }
  return done_;
}

std::optional<Key> EscapeParser::key() const {
  if (stage_ == Stage::Csi && done_) {
    if (body_ == "200~" || body_ == "201~") return std::nullopt;
    if (body_ == "C") return Key{KeyKind::Right};
    if (body_ == "D") return Key{KeyKind::Left};
    if (body_ == "H" || body_ == "1~" || body_ == "7~") return Key{KeyKind::Home};
    if (body_ == "F" || body_ == "4~" || body_ == "8~") return Key{KeyKind::End};
    if (body_ == "3~") return Key{KeyKind::Delete};
  }
  if (stage_ == Stage::Ss3 && done_) {
    if (body_ == "C") return Key{KeyKind::Right};
    if (body_ == "D") return Key{KeyKind::Left};
    if (body_ == "H") return Key{KeyKind::Home};
    if (body_ == "F") return Key{KeyKind::End};
    if (body_ == "M") return Key{KeyKind::Enter};
  }
  return Key{KeyKind::Other};
}

std::optional<KeyKind> control_key(wchar_t c) {
  switch (c) {
    case L'\r':
    case L'\n':
      return KeyKind::Enter;
    case 0x08:
    case 0x7F:
      return KeyKind::Backspace;
    default:
      return std::nullopt;
  }
}

std::optional<Key> KeyDecoder::next() {
  while (pos_ < bytes_.size()) {
    wchar_t c = 0;
    const std::size_t len = decode_utf8(bytes_, pos_, c);
    if (len == 0) {
      ++pos_;  // a byte that is not UTF-8: a key that stands for nothing
      return Key{KeyKind::Other};
    }
    pos_ += len;
    if (c != kEsc) {
      if (auto kind = control_key(c)) return Key{*kind};
      return Key{KeyKind::Text, c};
    }
    EscapeParser parser;
    bool done = false;
    while (!done && pos_ < bytes_.size()) {
      wchar_t t = 0;
      std::size_t tlen = decode_utf8(bytes_, pos_, t);
      if (tlen == 0) tlen = 1, t = 0xFFFD;
      pos_ += tlen;
      done = parser.feed(t);
    }
    parser.finish();
    if (auto key = parser.key()) return key;
  }
  return std::nullopt;
}

}  // namespace textscreen
