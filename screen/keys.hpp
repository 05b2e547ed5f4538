// Keys as the program receives them, and the decoding of what a terminal sends.
//
// Every backend hands the bytes a terminal sends to KeyDecoder, the one reader of them, which
// turns text in the terminal's encoding (UTF-8, EUC-JP or Shift_JIS), control keys and escape
// sequences into keys. An escape sequence is swallowed whole, known or not, in its 7-bit form
// and in its 8-bit one where the encoding lets C1 controls stand, so that no part of one is
// ever typed into a line: a mouse report of any form too, whose bytes need not be text at all.
// The terminal's answers (control strings, the attributes) come as replies with their text,
// for the backend, never as keys. The keypad gives what is printed on its keys in either of
// its modes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "encoding/charset.hpp"

namespace textscreen {

enum class KeyKind {
  Text,       // a character, in ch
  Enter,      // also the keypad's Enter
  Backspace,  // also Ctrl-H
  Delete,
  Left,         // also Ctrl-B
  Right,        // also Ctrl-F
  Home,         // also Ctrl-A
  End,          // also Ctrl-E
  KillToEnd,    // Ctrl-K
  KillToStart,  // Ctrl-U
  KillWord,     // Ctrl-W: the word before the cursor
  DeleteOrEnd,  // Ctrl-D: Delete, or on an empty line the end of the input
  Redraw,       // Ctrl-L: the backend paints the screen again; never returned by read_key
  Help,         // F1, or Ctrl-G for a terminal that keeps F1 for itself: the help screen
  Other,        // any other special key: function keys, arrows up and down, unknown sequences
  Reply,        // an answer of the terminal's, never a key: a control string or an attributes
                // report; ch is its 7-bit introducer's second byte (']' for OSC, '[' for
                // CSI, ...) and body its text. Taken by the backend, never returned by read_key
  Closed,       // the input has ended: the terminal is gone
};

struct Key {
  Key() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a kind alone is a key
  Key(KeyKind key_kind, char32_t character = 0, std::string text = {})
      : kind(key_kind), ch(character), body(std::move(text)) {}

  KeyKind kind = KeyKind::Other;
  char32_t ch = 0;
  std::string body;  // a Reply's text, between its introducer and its end

  bool operator==(const Key&) const = default;
};

// Decodes the bytes a terminal sends into keys, in order. Bytes may come in pieces of any size;
// a key cut between two pieces waits for the rest. Text is read in the given charset; a
// character that the program's Shift_JIS cannot hold comes as U+FFFD, to be refused.
class KeyDecoder {
 public:
  explicit KeyDecoder(encoding::Charset charset = encoding::Charset::Utf8) : charset_(charset) {}
  void append(std::string_view bytes);
  // The next whole key; nullopt when the bytes are used up or stop in the middle of a key.
  std::optional<Key> next();
  // Once next() has given nullopt: whether the bytes stop in the middle of a key, an escape
  // sequence or a UTF-8 character whose rest has not come yet.
  bool partial() const { return pos_ < bytes_.size(); }
  // Whether what stops in the middle is an escape sequence (a lone Escape included): the one
  // kind of key whose end a backend cannot know without waiting. A character's lead byte says
  // how many bytes follow, so a cut character needs no time limit.
  bool partial_sequence() const;
  // The key begun, taken as it stands once its rest is not coming: a lone Escape is a key of
  // its own. nullopt when nothing was begun or the bytes make no key.
  std::optional<Key> flush();
  // The next key of bytes that end with whole keys, as a script does or a piece of typing that
  // a page hands over: a key begun is taken as it stands, since nothing more of it will come.
  std::optional<Key> next_or_flush() {
    std::optional<Key> key = next();
    return key ? key : flush();
  }
  // The same, for a backend that asks the terminal nothing: an answer is no key, so it is
  // passed over.
  std::optional<Key> next_typed_or_flush() {
    for (;;) {
      std::optional<Key> key = next_or_flush();
      if (!key || key->kind != KeyKind::Reply) return key;
    }
  }

 private:
  std::optional<Key> take(bool complete);
  bool drop_string(bool complete);

  encoding::Charset charset_;
  std::string bytes_;          // as received, less what has been decoded
  std::size_t pos_ = 0;        // where the first byte not yet decoded is
  bool dropping_ = false;      // in a control string past the bound, dropped as it comes
  bool escape_alone_ = false;  // the Escape at pos_ waited alone: it is a key of its own
};

}  // namespace textscreen
