// Keys from the Windows console: what each record becomes, and the keys the shared decoder
// makes of it.
#include "windows/console_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen/keys.hpp"

namespace {

using textscreen::Key;
using textscreen::KeyKind;
using windows::ConsoleKey;
using windows::KeyTranslator;

// The key the decoder makes of one record, each record being a whole key.
std::optional<Key> decoded(const ConsoleKey& record) {
  // Both objects are new for each call, so no surrogate half or unfinished sequence carries over
  // from another record.
  KeyTranslator translator;
  textscreen::KeyDecoder decoder;
  decoder.append(translator.bytes_for(record));
  auto key = decoder.next();
  // next() can hold back a lone ESC, since more bytes could follow it; flush() then gives it out
  // as a key.
  return key ? key : decoder.flush();
}

TEST(ConsoleKeys, EachRecordBecomesTheKeyATerminalWouldGive) {
  struct Case {
    const char* name;
    ConsoleKey record;
    std::string bytes;
    Key key;
  };
  // Each record reads: key down, virtual-key code, UTF-16 unit, control-key state, repeat count.
  // Left has no character, so its code 0x25 alone must yield the sequence. Alt puts an ESC before
  // the character, but right Alt with left Ctrl is AltGr and must leave the @ bare.
  const Case cases[] = {
      {"a", {true, 0x41, u'a', 0, 1}, "a", {KeyKind::Text, U'a'}},
      {"kanji from an IME", {true, 0, u'平', 0, 1}, "平", {KeyKind::Text, U'平'}},
      {"Enter", {true, 0x0D, u'\r', 0, 1}, "\r", {KeyKind::Enter}},
      {"Backspace", {true, 0x08, u'\b', 0, 1}, "\b", {KeyKind::Backspace}},
      {"Left", {true, 0x25, 0, 0, 1}, "\x1b[D", {KeyKind::Left}},
      {"Right", {true, 0x27, 0, 0, 1}, "\x1b[C", {KeyKind::Right}},
      {"Home", {true, 0x24, 0, 0, 1}, "\x1b[H", {KeyKind::Home}},
      {"End", {true, 0x23, 0, 0, 1}, "\x1b[F", {KeyKind::End}},
      {"Delete", {true, 0x2E, 0, 0, 1}, "\x1b[3~", {KeyKind::Delete}},
      {"Up", {true, 0x26, 0, 0, 1}, "\x1b[A", {KeyKind::Other}},
      {"Escape, no character in wine", {true, 0x1B, 0, 0, 1}, "\x1b", {KeyKind::Other}},
      {"Ctrl-U", {true, 0x55, 0x15, windows::kLeftCtrl, 1}, "\x15", {KeyKind::KillToStart}},
      {"Alt-x", {true, 0x58, u'x', windows::kLeftAlt, 1}, "\x1bx", {KeyKind::Other}},
      {"AltGr-@",
       {true, 0x51, u'@', windows::kRightAlt | windows::kLeftCtrl, 1},
       "@",
       {KeyKind::Text, U'@'}},
  };
  for (const Case& c : cases) {
    // bytes_for keeps state between calls, so each case starts with its own translator.
    KeyTranslator translator;
    EXPECT_EQ(translator.bytes_for(c.record), c.bytes) << c.name;
    EXPECT_EQ(decoded(c.record), std::optional(c.key)) << c.name;
  }
}

TEST(ConsoleKeys, ReleasesAndLoneKeysGiveNothingAndRepeatsRepeat) {
  KeyTranslator translator;
  EXPECT_EQ(translator.bytes_for({false, 0x41, u'a', 0, 1}), "");
  EXPECT_EQ(translator.bytes_for({true, 0x10, 0, 0, 1}), "");  // Shift on its own
  EXPECT_EQ(translator.bytes_for({true, 0x41, u'a', 0, 3}), "aaa");
  // The whole three-byte sequence is repeated, not just its last byte.
  EXPECT_EQ(translator.bytes_for({true, 0x25, 0, 0, 2}), "\x1b[D\x1b[D");
}

// One translator serves the whole test, and the order of calls matters: a first half is kept from
// one call to the next.
TEST(ConsoleKeys, ASurrogatePairIsOneCharacter) {
  KeyTranslator translator;
  EXPECT_EQ(translator.bytes_for({true, 0, u'\xD842', 0, 1}), "");
  // 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7, sent as one UTF-8 character.
  EXPECT_EQ(translator.bytes_for({true, 0, u'\xDFB7', 0, 1}), "𠮷");  // U+20BB7
  // The second half without the first is no character.
  EXPECT_EQ(translator.bytes_for({true, 0, u'\xDFB7', 0, 1}), "");
  // Nor is a first half that another key follows.
  EXPECT_EQ(translator.bytes_for({true, 0, u'\xD842', 0, 1}), "");
  // The letter comes out unharmed and drops the waiting half, so the second half below has nothing
  // to join.
  EXPECT_EQ(translator.bytes_for({true, 0x41, u'a', 0, 1}), "a");
  EXPECT_EQ(translator.bytes_for({true, 0, u'\xDFB7', 0, 1}), "");
}

TEST(ConsoleKeys, CtrlCIsTheKeyPressedNotItsRelease) {
  EXPECT_TRUE(KeyTranslator::is_ctrl_c({true, 0x43, 0x03, windows::kLeftCtrl, 1}));
  // The console's read loop ends the process when this is true, so a release must not count.
  EXPECT_FALSE(KeyTranslator::is_ctrl_c({false, 0x43, 0x03, windows::kLeftCtrl, 1}));
  // The same key code without Ctrl is a plain letter.
  EXPECT_FALSE(KeyTranslator::is_ctrl_c({true, 0x43, u'c', 0, 1}));
}

}  // namespace
