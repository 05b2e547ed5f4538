// Keys as the program receives them, and the decoding of what a terminal sends.
//
// The terminal backend gets most keys already decoded by ncurses; what ncurses does not know
// arrives as ESC and a tail, which EscapeParser swallows whole so that no part of an unknown
// sequence is ever typed into a line. KeyDecoder does the whole job on a byte stream, for the
// in-memory backend that tests script.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace textscreen {

enum class KeyKind {
  Text,  // a character, in ch
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  Other,   // any other special key: function keys, arrows up and down, unknown sequences
  Closed,  // the input has ended: the terminal is gone
};

struct Key {
  KeyKind kind = KeyKind::Other;
  wchar_t ch = 0;

  bool operator==(const Key&) const = default;
};

// Swallows the rest of an escape sequence, one character at a time, after its ESC.
class EscapeParser {
 public:
  // Takes the next character; returns true once the sequence is complete.
  bool feed(wchar_t c);
  // The key the sequence stands for; nullopt for the bracketed-paste markers, which are not
  // keys at all. Call finish() first if the input ran dry before the sequence was complete.
  std::optional<Key> key() const;
  void finish() { done_ = true; }

 private:
  enum class Stage { Start, Csi, Ss3, String, StringEsc } stage_ = Stage::Start;
  std::string body_;  // the parameters and final byte of a CSI or SS3 sequence
  bool done_ = false;
};

// Decodes UTF-8 text with control keys and escape sequences into keys, in order.
class KeyDecoder {
 public:
  void append(std::string_view bytes) { bytes_.append(bytes); }
  // The next key, or nullopt when the bytes are used up.
  std::optional<Key> next();

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Keys with a meaning of their own among plain characters.
std::optional<KeyKind> control_key(wchar_t c);

}  // namespace textscreen
