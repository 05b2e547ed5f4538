// What a terminal sends, decoded into keys: the keypad in application mode, mouse reports,
// escape sequences known and unknown, the control keys and UTF-8 text.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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
Key reply(char32_t introducer, const std::string& body) {
  return Key{KeyKind::Reply, introducer, body};
}
const Key kOther{KeyKind::Other};
const Key kLeft{KeyKind::Left};

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
  bool one_write = false;  // bytes that mean something else when they come one by one
};

// Every key the bytes make, the last one taken as it stands once no more bytes are coming.
std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  while (auto key = decoder.flush()) keys.push_back(*key);
  return keys;
}

class Decode : public testing::TestWithParam<DecodeCase> {};
// The cases whose bytes mean the same whether they come in one write or one by one.
class DecodeApart : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheKeys) {
  KeyDecoder decoder;
  decoder.append(GetParam().bytes);
  EXPECT_EQ(drain(decoder), GetParam().keys);
}

// A read may end anywhere, in the middle of a sequence or of a character.
TEST_P(DecodeApart, GivesTheSameKeysFromOneByteAtATime) {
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
const Key kHelp{KeyKind::Help};

const std::vector<DecodeCase> kDecodeCases = {
    DecodeCase{"KeypadDigits",
               "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
               {text('0'), text('1'), text('2'), text('3'), text('4'), text('5'), text('6'),
                text('7'), text('8'), text('9')}},
    DecodeCase{"KeypadSigns",
               "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX",
               {text('*'), text('+'), text(','), text('-'), text('.'), text('/'), text('=')}},
    DecodeCase{"KeypadEnter", "\x1bOM", {kEnter}},
    DecodeCase{"CursorKeysInApplicationMode",
               "\x1bOC\x1bOD\x1bOH\x1bOF",
               {Key{KeyKind::Right}, Key{KeyKind::Left}, Key{KeyKind::Home}, Key{KeyKind::End}}},
    DecodeCase{"CursorKeys",
               "\x1b[C\x1b[D\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[3~",
               {Key{KeyKind::Right}, Key{KeyKind::Left}, Key{KeyKind::Home}, Key{KeyKind::End},
                Key{KeyKind::Home}, Key{KeyKind::End}, Key{KeyKind::Home}, Key{KeyKind::End},
                Key{KeyKind::Delete}}},
    DecodeCase{"OtherSpecialKeys",
               "\x1b[A\x1b[15~\x1b[1;5C\x1bO5P\x1b[[B",  // the last: Linux console F2
               {kOther, kOther, kOther, kOther, kOther}},
    // F1 as xterm, rxvt and the Linux console send it, and Ctrl-G.
    DecodeCase{"HelpKeys", "\x1bOP\x1b[11~\x1b[[A\x07", {kHelp, kHelp, kHelp, kHelp}},
    DecodeCase{"X10MouseReport", "1\x1b[M +&2", {text('1'), kOther, text('2')}},
    DecodeCase{"X10MouseReportPastColumn95",
               "\x1b[M \xe0\x30"
               "3",
               {kOther, text('3')}},
    // xterm's mode 1005: a coordinate past 95 as a UTF-8 character (here U+0100).
    DecodeCase{"X10MouseReportWithUtf8Coordinates",
               "\x1b[M \xc4\x80!\x1b[M\xc4\x80\xc4\x81\xdf\xbf"
               "2",
               {kOther, kOther, text('2')},
               true},
    DecodeCase{"SgrAndUrxvtMouseReports",
               "\x1b[<0;12;5M\x1b[<0;12;5m\x1b[32;164;12M"
               "4",
               {kOther, kOther, kOther, text('4')}},
    DecodeCase{"HighlightTrackingReports",
               "\x1b[t!\xc4\x1b[T!!!!\xc4\xc4"
               "4",
               {kOther, kOther, text('4')}},
    DecodeCase{"PasteMarkersAreNoKeys", "\x1b[200~5\x1b[201~", {text('5')}},
    // The terminal's answers, whole with their text, ended by BEL or ST.
    DecodeCase{"ControlStringsAreReplies",
               "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1bP1$r0m\x1b\\\x1b_a\x07\x1b^b\x07"
               "\x1bXc\x1b\\"
               "6",
               {reply(']', "11;rgb:ffff/ffff/ffff"), reply('P', "1$r0m"), reply('_', "a"),
                reply('^', "b"), reply('X', "c"), text('6')}},
    DecodeCase{"AttributesAreReplies",
               "\x1b[?62;22c\x1b[>41;380;0c"
               "6",
               {reply('[', "?62;22c"), reply('[', ">41;380;0c"), text('6')}},
    // Another sequence breaks a string off: that one is lost, the next read afresh.
    DecodeCase{"StringBrokenOffByAnother",
               "\x1b]11;rgb:ffff/ffff/ffff\x1b]2;PWNED\x07"
               "6",
               {reply(']', "2;PWNED"), text('6')}},
    DecodeCase{"StringBrokenOffByTheAttributes",
               "\x1bP1$r\x1b[?62;22c\x1bP\x1b[D"
               "6",
               {reply('[', "?62;22c"), kLeft, text('6')}},
    DecodeCase{"StringNeverEnded", "\x1b]11;rgb:ff", {}},
    // A terminal sends Alt and a key in one write.
    DecodeCase{"AltAndAKey",
               "\x1bx\x1b\xc3\xa9"
               "7",
               {kOther, kOther, text('7')},
               true},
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
    DecodeCase{"CharacterCutShort", "9\xe4\xb9", {text('9'), kOther}}};

std::vector<DecodeCase> cases_that_come_apart() {
  std::vector<DecodeCase> apart;
  std::copy_if(kDecodeCases.begin(), kDecodeCases.end(), std::back_inserter(apart),
               [](const DecodeCase& c) { return !c.one_write; });
  return apart;
}

INSTANTIATE_TEST_SUITE_P(Cases, Decode, testing::ValuesIn(kDecodeCases), case_name);
INSTANTIATE_TEST_SUITE_P(Cases, DecodeApart, testing::ValuesIn(cases_that_come_apart()), case_name);

// One character of each lead-byte range of each charset, between two ASCII keys. Fed whole, a
// byte at a time, and cut in two at every byte: a cut character waits for its rest with no
// time limit (it is no escape sequence), and gives the same key once the rest has come.
struct CharsetCase {
  const char* name;
  encoding::Charset charset;
  std::string bytes;  // of the one character
  char32_t cp;        // U+FFFD for one the program's Shift_JIS cannot hold
};

class DecodeCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(DecodeCharset, GivesOneKeyCutAnywhere) {
  const CharsetCase& c = GetParam();
  const std::string bytes = "1" + c.bytes + "\r";
  const std::vector<Key> expected = {text('1'), text(c.cp), kEnter};
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    KeyDecoder decoder(c.charset);
    std::vector<Key> keys;
    decoder.append(bytes.substr(0, cut));
    while (auto key = decoder.next()) keys.push_back(*key);
    EXPECT_FALSE(decoder.partial_sequence());
    EXPECT_EQ(decoder.partial(), cut > 1 && cut < bytes.size() - 1);
    decoder.append(bytes.substr(cut));
    const std::vector<Key> rest = drain(decoder);
    keys.insert(keys.end(), rest.begin(), rest.end());
    EXPECT_EQ(keys, expected);
  }
  KeyDecoder decoder(c.charset);
  std::vector<Key> keys;
  for (char byte : bytes) {
    decoder.append(std::string(1, byte));
    while (auto key = decoder.next()) keys.push_back(*key);
  }
  EXPECT_EQ(keys, expected);
}

using encoding::Charset;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCharset,
    testing::Values(CharsetCase{"Utf8TwoBytes", Charset::Utf8, "\xc3\xa9", U'\u00e9'},
                    CharsetCase{"Utf8ThreeBytes", Charset::Utf8, "\xef\xbc\x92", U'２'},
                    CharsetCase{"Utf8FourBytes", Charset::Utf8, "\xf0\xa0\xae\x9f", U'\U00020B9F'},
                    CharsetCase{"ShiftJisLead81To9F", Charset::ShiftJis, "\x8a\xbf", U'漢'},
                    CharsetCase{"ShiftJisLeadE0ToFC", Charset::ShiftJis, "\xe0\x40", U'漾'},
                    CharsetCase{"ShiftJisIbmExtension", Charset::ShiftJis, "\xfb\x40", U'\u6d96'},
                    CharsetCase{"ShiftJisHalfWidthKatakana", Charset::ShiftJis, "\xb1", U'ｱ'},
                    CharsetCase{"EucJpTwoBytes", Charset::EucJp, "\xa3\xb2", U'２'},
                    CharsetCase{"EucJpLeadF4", Charset::EucJp, "\xf4\xa1", U'堯'},
                    CharsetCase{"EucJpHalfWidthKatakana", Charset::EucJp, "\x8e\xb1", U'ｱ'},
                    CharsetCase{"EucJpJisX0212", Charset::EucJp, "\x8f\xb0\xa1", 0xFFFD}),
    case_name);

// A character at each edge of each byte range, and one more character after it: a byte taken
// as out of range would lose both, and one taken as a lead byte would swallow the next.
TEST(KeyDecoder, CharactersAtTheEdgesOfTheByteRanges) {
  const struct {
    Charset charset;
    std::string bytes;
    std::optional<char32_t> cp;  // nullopt: one key, whatever the character maps to
  } cases[] = {
      {Charset::EucJp, "\xa1\xa1", U'\u3000'},    {Charset::EucJp, "\xa1\xfe", U'◇'},
      {Charset::EucJp, "\xfe\xfe", std::nullopt}, {Charset::ShiftJis, "\x81\x40", U'\u3000'},
      {Charset::ShiftJis, "\x81\x7e", U'×'},      {Charset::ShiftJis, "\x81\x80", U'÷'},
      {Charset::ShiftJis, "\x81\xfc", U'◯'},      {Charset::ShiftJis, "\x9f\x40", U'\u6a97'},
      {Charset::ShiftJis, "\x9f\xfc", U'\u6ecc'}, {Charset::ShiftJis, "\xe0\x40", U'\u6f3e'},
      {Charset::ShiftJis, "\xfc\x40", U'\u9adc'}, {Charset::ShiftJis, "\xfc\x4b", U'\u9ed1'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::string two = c.charset == Charset::EucJp ? "\xa3\xb2" : "\x82\x51";
    KeyDecoder decoder(c.charset);
    decoder.append(c.bytes + two);
    const std::vector<Key> keys = drain(decoder);
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys[0].kind, KeyKind::Text);
    if (c.cp) {
      EXPECT_EQ(keys[0], text(*c.cp));
    }
    EXPECT_EQ(keys[1], text(U'２'));
  }
}

// Bytes that cannot be a character of the charset stand for nothing, and a lead byte whose
// next byte cannot follow it does not take that byte with it.
TEST(KeyDecoder, BytesThatAreNoCharacterOfTheCharset) {
  const struct {
    Charset charset;
    std::string bytes;
    std::vector<Key> keys;
  } cases[] = {
      {Charset::ShiftJis,
       "\x82\r\xfd"
       "3",
       {kOther, kEnter, kOther, text('3')}},
      {Charset::EucJp,
       "\xa3"
       "4\xa0\x8f\xb0"
       "5",
       {kOther, text('4'), kOther, kOther, kOther, text('5')}},
      {Charset::Utf8,
       "\xef\xbc"
       "6",
       {kOther, kOther, text('6')}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(c.charset);
    decoder.append(c.bytes);
    EXPECT_EQ(drain(decoder), c.keys) << static_cast<int>(c.charset);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  decoder.append("1\x1b[1");
  EXPECT_EQ(decoder.next(), text('1'));
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.partial());
  EXPECT_TRUE(decoder.partial_sequence());
  decoder.append("5~2");
  EXPECT_EQ(decoder.next(), kOther);
  EXPECT_EQ(decoder.next(), text('2'));
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_FALSE(decoder.partial());
}

// Bytes as the reads bring them: what a terminal sends in one write, and what comes later.
struct PiecesCase {
  const char* name;
  Charset charset;
  std::vector<std::string> pieces;
  std::vector<Key> keys;
};

class DecodePieces : public testing::TestWithParam<PiecesCase> {};

TEST_P(DecodePieces, GivesTheKeys) {
  KeyDecoder decoder(GetParam().charset);
  std::vector<Key> keys;
  for (const std::string& piece : GetParam().pieces) {
    decoder.append(piece);
    while (auto key = decoder.next()) keys.push_back(*key);
  }
  const std::vector<Key> rest = drain(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  EXPECT_EQ(keys, GetParam().keys);
}

const std::string kLongText(5000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePieces,
    testing::Values(
        // Escape does nothing here; what is typed after it, however soon, is typed.
        PiecesCase{"EscapeThenALateDigit", Charset::Utf8, {"\x1b", "3"}, {kOther, text('3')}},
        PiecesCase{
            "EscapeThenALateKanji", Charset::ShiftJis, {"\x1b", "\x8a\xbf"}, {kOther, text(U'漢')}},
        PiecesCase{
            "EscapeThenTheRestOfASequence", Charset::Utf8, {"\x1b", "[D3"}, {kLeft, text('3')}},
        PiecesCase{"X10ReportAtColumn164ThenAKey",
                   Charset::Utf8,
                   {"\x1b[M \xc4\xa0", "3"},
                   {kOther, text('3')}},
        PiecesCase{"CutAnswerThenLeft", Charset::Utf8, {"\x1b]11;rgb:ff", "\x1b[D"}, {kLeft}},
        PiecesCase{"AnswerSplitAcrossReads",
                   Charset::Utf8,
                   {"12\x1b]11;rgb:1e1e/", "1e1e/1e1e\x1b", "\\3"},
                   {text('1'), text('2'), reply(']', "11;rgb:1e1e/1e1e/1e1e"), text('3')}},
        // Past its bound a string is dropped, and the rest of it as it comes.
        PiecesCase{"StringPastTheBound",
                   Charset::Utf8,
                   {"\x1b]2;" + kLongText, kLongText, "\x1b\\4"},
                   {text('4')}},
        // 8-bit controls, as bytes of their own in EUC-JP and as characters in UTF-8.
        PiecesCase{"EightBitAnswersInEucJp",
                   Charset::EucJp,
                   {"\x9d"
                    "11;rgb:0/0/0\x9c\x9b?62;22c\x9b"
                    "D\xa3\xb2"},
                   {reply(']', "11;rgb:0/0/0"), reply('[', "?62;22c"), kLeft, text(U'２')}},
        PiecesCase{"EightBitAnswersInUtf8",
                   Charset::Utf8,
                   {"\xc2\x9d"
                    "11;rgb:0/0/0\xc2\x9c\xc2\x9b?62;22c\xc2",
                    "\x9b"
                    "D\xc2\x8fP5"},
                   {reply(']', "11;rgb:0/0/0"), reply('[', "?62;22c"), kLeft, Key{KeyKind::Help},
                    text('5')}},
        // There every byte of 0x80 to 0x9F leads a character.
        PiecesCase{
            "NoEightBitControlsInShiftJis", Charset::ShiftJis, {"\x9b\x44"}, {text(U'\u4fab')}}),
    case_name);

// A string that never ends is dropped once its time is up, and typing goes on.
TEST(KeyDecoder, DropsAStringThatNeverEnds) {
  KeyDecoder decoder;
  decoder.append("\x1b]11;rgb:ffff/ff");
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.partial_sequence());
  EXPECT_EQ(decoder.flush(), std::nullopt);
  EXPECT_FALSE(decoder.partial());
  decoder.append("7");
  EXPECT_EQ(decoder.next(), text('7'));
}

}  // namespace
