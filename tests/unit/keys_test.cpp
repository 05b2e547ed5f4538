// What a terminal sends, decoded into keys: the keypad in application mode, mouse reports,
// escape sequences known and unknown, the control keys and UTF-8 text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.hpp"
#include "tests/support/named_cases.hpp"

namespace textscreen {

// Failures name the key, not its bytes.
void PrintTo(const Key& key, std::ostream* os) {
  *os << "kind " << static_cast<int>(key.kind);
  if (key.kind == KeyKind::Text) *os << " U+" << std::hex << static_cast<unsigned>(key.ch);
}

}  // namespace textscreen

namespace {

using textscreen::Key;
using textscreen::KeyDecoder;
using textscreen::KeyKind;

Key text(char32_t c) { return Key{KeyKind::Text, c}; }
const Key kOther{KeyKind::Other};

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

// Every key the bytes make, the last one taken as it stands once no more bytes are coming.
std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  while (auto key = decoder.flush()) keys.push_back(*key);
  return keys;
}

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheKeys) {
  KeyDecoder decoder;
  decoder.append(GetParam().bytes);
  EXPECT_EQ(drain(decoder), GetParam().keys);
}

// A read may end anywhere, in the middle of a sequence or of a character.
TEST_P(Decode, GivesTheSameKeysFromOneByteAtATime) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (char byte : GetParam().bytes) {
    decoder.append(std::string(1, byte));
    while (auto key = decoder.next()) keys.push_back(*key);
  }
  const std::vector<Key> rest = drain(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  EXPECT_EQ(keys, GetParam().keys);
}

const Key kEnter{KeyKind::Enter};

INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    testing::Values(
        DecodeCase{"KeypadDigits",
                   "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
                   {text('0'), text('1'), text('2'), text('3'), text('4'), text('5'), text('6'),
                    text('7'), text('8'), text('9')}},
        DecodeCase{"KeypadSigns",
                   "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX",
                   {text('*'), text('+'), text(','), text('-'), text('.'), text('/'), text('=')}},
        DecodeCase{"KeypadEnter", "\x1bOM", {kEnter}},
        DecodeCase{
            "CursorKeysInApplicationMode",
            "\x1bOC\x1bOD\x1bOH\x1bOF",
            {Key{KeyKind::Right}, Key{KeyKind::Left}, Key{KeyKind::Home}, Key{KeyKind::End}}},
        DecodeCase{"CursorKeys",
                   "\x1b[C\x1b[D\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[3~",
                   {Key{KeyKind::Right}, Key{KeyKind::Left}, Key{KeyKind::Home}, Key{KeyKind::End},
                    Key{KeyKind::Home}, Key{KeyKind::End}, Key{KeyKind::Home}, Key{KeyKind::End},
                    Key{KeyKind::Delete}}},
        DecodeCase{"OtherSpecialKeys",
                   "\x1b[A\x1b[15~\x1b[1;5C\x1bOP\x1bO5P\x1b[[A",  // the last: Linux console F1
                   {kOther, kOther, kOther, kOther, kOther, kOther}},
        DecodeCase{"X10MouseReport", "1\x1b[M +&2", {text('1'), kOther, text('2')}},
        DecodeCase{"X10MouseReportPastColumn95",
                   "\x1b[M \xe0\x30"
                   "3",
                   {kOther, text('3')}},
        DecodeCase{"SgrMouseReports",
                   "\x1b[<0;12;5M\x1b[<0;12;5m"
                   "4",
                   {kOther, kOther, text('4')}},
        DecodeCase{"PasteMarkersAreNoKeys", "\x1b[200~5\x1b[201~", {text('5')}},
        DecodeCase{"OscStrings",
                   "\x1b]0;title\x07\x1b]0;t\x1b\\"
                   "6",
                   {kOther, kOther, text('6')}},
        DecodeCase{"AltAndAKey",
                   "\x1bx\x1b\xc3\xa9"
                   "7",
                   {kOther, kOther, text('7')}},
        DecodeCase{"LoneEscapeAtTheEnd", "8\x1b", {text('8'), kOther}},
        DecodeCase{"EscapeThenASequence", "\x1b\x1b[C", {kOther, Key{KeyKind::Right}}},
        DecodeCase{"SequenceBrokenByAControlByte", "\x1b[1\r", {kOther, kEnter}},
        DecodeCase{"SequenceCutShort", "\x1b[1;5", {kOther}},
        DecodeCase{"ControlKeys",
                   "\x01\x02\x04\x05\x06\x08\x0b\x0c\x15\x17\x7f\r\n",
                   {Key{KeyKind::Home}, Key{KeyKind::Left}, Key{KeyKind::DeleteOrEnd},
                    Key{KeyKind::End}, Key{KeyKind::Right}, Key{KeyKind::Backspace},
                    Key{KeyKind::KillToEnd}, Key{KeyKind::Redraw}, Key{KeyKind::KillToStart},
                    Key{KeyKind::KillWord}, Key{KeyKind::Backspace}, kEnter, kEnter}},
        DecodeCase{"OtherControlCharactersAreText", "\t\x0e", {text('\t'), text(0x0e)}},
        DecodeCase{"Utf8Text", "２乗", {text(U'２'), text(U'乗')}},
        DecodeCase{"MalformedUtf8",
                   "\xc3"
                   "2\xff",
                   {kOther, text('2'), kOther}},
        DecodeCase{"CharacterCutShort", "9\xe4\xb9", {text('9'), kOther}}),
    case_name);

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  decoder.append("1\x1b[1");
  EXPECT_EQ(decoder.next(), text('1'));
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.partial());
  decoder.append("5~2");
  EXPECT_EQ(decoder.next(), kOther);
  EXPECT_EQ(decoder.next(), text('2'));
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_FALSE(decoder.partial());
}

}  // namespace
