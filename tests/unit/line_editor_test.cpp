// Line input and single-key input against a scripted keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screen/memory_backend.hpp"
#include "screen/screen.hpp"
#include "session.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using textscreen::MemoryBackend;
using textscreen::Screen;

// What a terminal sends for the keys used below.
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kDelete = "\x1b[3~";
// DEL is the Backspace used by name in the table; the Ctrl-H case sends 0x08 instead and expects
// the same edit.
constexpr const char* kBackspace = "\x7f";
// Five bytes that must count as one key without text: neither the 15 nor the tilde may reach the
// line.
constexpr const char* kF5 = "\x1b[15~";
constexpr const char* kPasteStart = "\x1b[200~";
constexpr const char* kPasteEnd = "\x1b[201~";

struct LineCase {
  const char* name;
  int col;            // where the line starts
  std::string typed;  // bytes as the terminal sends them, Enter included
  std::string line;   // the line read, as UTF-8
  // Beeps given while the line was typed, one per refused character: from column 75 on, 12345678
  // fills columns 75 to 79 with its first five digits and the other three ring.
  int bells;
};

class LineInput : public testing::TestWithParam<LineCase> {};

TEST_P(LineInput, ReadsTheEditedLine) {
  const LineCase& c = GetParam();
  MemoryBackend keys(c.typed);
  Screen screen(keys);
  screen.PsCLS();
  screen.PsLOCATE(c.col, 1);
  // An empty optional would mean the script ran out before the line was ended, so a new case needs
  // an Enter or a line feed in its bytes, typed or from the keypad.
  const auto line = screen.PsLINE_INPUT();
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(encoding::sjis_to_utf8(line->text), c.line);
  EXPECT_FALSE(line->end_of_input);
  EXPECT_EQ(keys.bells(), c.bells);
  // The echo shows exactly the line, from where it started.
  EXPECT_EQ(screen.canvas().row_text(1),
            std::string(static_cast<std::size_t>(c.col), ' ') + c.line);
}

// A std::string at the head of a + chain is also what lets it compile, since two char pointers
// cannot be added.
const std::string s;  // "", short, so that the table below stays readable

// What is not inserted falls into two kinds. A decoded character the line cannot take rings: tab,
// 0x0e and 0x10 give three bells, an emoji one. A key without a character, such as F5, a mouse
// report or broken UTF-8, is dropped silently. At the right edge the width decides: from column 78
// the 1 fits, 乗 would need columns 79 and 80 and rings, and the 2 still goes into column 79.
// Ctrl-U keeps what is right of the cursor: 12345 with two steps left loses 123, and the 6 then
// lands before 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineInput,
    testing::Values(
        LineCase{"Plain", 0, "1.41\r", "1.41", 0}, LineCase{"LineFeedEndsToo", 0, "7\n", "7", 0},
        LineCase{"Empty", 0, "\r", "", 0},
        LineCase{"BackspaceRemovesWholeCharacter", 0, s + "1２" + kBackspace + "3\r", "13", 0},
        LineCase{"BackspaceAtStartDoesNothing", 0, s + kBackspace + "5\r", "5", 0},
        LineCase{"LeftThenInsert", 0, s + "13" + kLeft + "2\r", "123", 0},
        LineCase{"LeftOverTwoByteCharacter", 0, s + "a乗" + kLeft + "b\r", "ab乗", 0},
        LineCase{"HomeEndRight", 0, s + "bc" + kHome + "a" + kEnd + "d" + kHome + kRight + "_\r",
                 "a_bcd", 0},
        LineCase{"DeleteUnderCursor", 0, s + "a乗c" + kHome + kRight + kDelete + "\r", "ac", 0},
        LineCase{"DeleteAtEndDoesNothing", 0, s + "ab" + kDelete + "\r", "ab", 0},
        LineCase{"FromUtf8", 0, "２乗ｶ\\~\r", "２乗ｶ\\~", 0},
        LineCase{"CtrlAHomeCtrlEEnd", 0,
                 "bc\x01"
                 "a\x05"
                 "d\r",
                 "abcd", 0},
        LineCase{"CtrlBLeftCtrlFRight", 0,
                 "ac\x02"
                 "b\x02\x02\x06_\r",
                 "a_bc", 0},
        LineCase{"CtrlHIsBackspace", 0,
                 "1２\x08"
                 "3\r",
                 "13", 0},
        LineCase{"CtrlKDeletesToTheEnd", 0, "12345\x02\x02\x0b\r", "123", 0},
        LineCase{"CtrlUDeletesToTheStart", 0,
                 "12345\x02\x02\x15"
                 "6\r",
                 "645", 0},
        LineCase{"CtrlWDeletesTheWordAndTheBlanksAfterIt", 0, "12 3乗5  \x17x\r", "12 x", 0},
        LineCase{"CtrlWFromInsideAWord", 0, "ab cd\x02\x17\r", "ab d", 0},
        LineCase{"CtrlWFullWidthSpaceIsABlank", 0, "1　２\x17\r", "1　", 0},
        LineCase{"CtrlWAtTheStartDoesNothing", 0, "12\x01\x17\r", "12", 0},
        LineCase{"CtrlDDeletesUnderTheCursor", 0, "a乗c\x01\x06\x04\r", "ac", 0},
        LineCase{"CtrlDAtTheEndDoesNothing", 0, "ab\x04\r", "ab", 0},
        LineCase{"CtrlLIsNoKey", 0,
                 "1\x0c"
                 "2\r",
                 "12", 0},
        LineCase{"ControlCharactersRefused", 0,
                 "1\t\x0e\x10"
                 "2\r",
                 "12", 3},
        LineCase{"KeypadInApplicationMode", 0, "\x1bOq\x1bOn\x1bOy\x1bOk\x1bOM", "1.9+", 0},
        LineCase{"MouseReportNotInserted", 0, "1\x1b[M +&2\r", "12", 0},
        LineCase{"EmojiRefused", 0,
                 "1\xF0\x9F\x98\x80"
                 "2\r",
                 "12", 1},
        LineCase{"MalformedUtf8NotInserted", 0,
                 "1\xC3"
                 "2\r",
                 "12", 0},
        LineCase{"SpecialKeysNotInserted", 0, s + "1" + kF5 + "\x1b[1;5A\x1bOP" + "2\r", "12", 0},
        LineCase{"AltKeyNotInserted", 0, "1\x1bx2\r", "12", 0},
        LineCase{"PasteMarkersNotInserted", 0, s + kPasteStart + "3.14" + kPasteEnd + "\r", "3.14",
                 0},
        LineCase{"UpToColumn79", 75, "12345678\r", "12345", 3},
        LineCase{"TwoByteCannotCrossColumn79", 78, "1乗2\r", "12", 1},
        LineCase{"TwoByteEndingAtColumn79", 77, "1乗2\r", "1乗", 1}),
    case_name);

// One Screen serves all three calls: reading 12 must leave 34 and its Enter for the next call.
TEST(LineInput, KeysTypedAheadAreTakenInOrder) {
  MemoryBackend keys("12\r34\r5");
  Screen screen(keys);
  screen.PsCLS();
  EXPECT_EQ(screen.PsLINE_INPUT(), textscreen::TypedLine{"12"});
  EXPECT_EQ(screen.PsLINE_INPUT(), textscreen::TypedLine{"34"});
  EXPECT_EQ(screen.PsLINE_INPUT(), std::nullopt);  // the script ran out before Enter
}

TEST(LineInput, CtrlDOnAnEmptyLineEndsTheInput) {
  // The literal is split because a hex escape takes in the hex digits that follow it: \x041 would
  // be the single character A, not Ctrl-D and a 1.
  MemoryBackend keys(
      "\x04"
      "1\x7f\x04");
  Screen screen(keys);
  screen.PsCLS();
  // The true is end_of_input, which tells Ctrl-D from a plain Enter on an empty line.
  EXPECT_EQ(screen.PsLINE_INPUT(), (textscreen::TypedLine{"", true}));
  EXPECT_EQ(screen.PsLINE_INPUT(), (textscreen::TypedLine{"", true}));  // emptied first
  EXPECT_EQ(keys.bells(), 0);
}

TEST(LineInput, CtrlLAsksTheBackendToRedraw) {
  // No Enter follows, so the call returns once the script is used up; its result does not matter
  // here, the recorded events do.
  MemoryBackend keys("1\x0c");
  Screen screen(keys);
  screen.PsCLS();
  (void)screen.PsLINE_INPUT();
  using Kind = MemoryBackend::Event::Kind;
  EXPECT_EQ(std::count_if(keys.events().begin(), keys.events().end(),
                          [](const auto& e) { return e.kind == Kind::Redraw; }),
            1);
}

TEST(LineInput, EditingBlanksWhatTheLongerLineLeft) {
  // Writing only the new text would put 345 over 12345 and leave 34545 on the row, so the two
  // columns given up must be blanked as well.
  MemoryBackend keys(std::string("12345") + kHome + kDelete + kDelete);
  Screen screen(keys);
  screen.PsCLS();
  screen.PsLOCATE(0, 1);
  EXPECT_EQ(screen.PsLINE_INPUT(), std::nullopt);
  EXPECT_EQ(screen.canvas().row_text(1), "345");
}

TEST(LineInput, CursorFollowsTheEditPoint) {
  MemoryBackend keys(std::string("1乗") + kLeft);
  Screen screen(keys);
  screen.PsCLS();
  screen.PsLOCATE(4, 1);
  (void)screen.PsLINE_INPUT();
  using Kind = MemoryBackend::Event::Kind;
  // Where the cursor stood at each wait: column 4 before the 1, 5 after it, 7 after the two-column
  // 乗, and 5 again after Left. The fourth wait is the one that finds the script used up.
  std::vector<std::pair<int, int>> waits;
  for (const auto& e : keys.events())
    if (e.kind == Kind::Wait) waits.emplace_back(e.col, e.row);
  EXPECT_EQ(waits, (std::vector<std::pair<int, int>>{{4, 1}, {5, 1}, {7, 1}, {5, 1}}));
}

struct KeyCase {
  const char* name;
  std::string typed;
  std::string key;  // as Shift_JIS
};

class SingleKey : public testing::TestWithParam<KeyCase> {};

TEST_P(SingleKey, GivesOneKey) {
  MemoryBackend keys(GetParam().typed);
  Screen screen(keys);
  screen.PsCLS();
  screen.PsLOCATE(5, 23);
  EXPECT_EQ(screen.PfINPUT241(), GetParam().key);
  EXPECT_EQ(screen.canvas().row_text(23), "");  // shows nothing
}

// A key without a character comes back as an empty string, which is still a value, unlike the
// nullopt of a script that has run out. Ｙ arrives as three UTF-8 bytes and is returned as two
// Shift_JIS bytes.
INSTANTIATE_TEST_SUITE_P(Cases, SingleKey,
                         testing::Values(KeyCase{"Digit", "1", "1"}, KeyCase{"Nine", "9x", "9"},
                                         KeyCase{"F5IsOneKeyNotADigit", kF5, ""},
                                         KeyCase{"ArrowIsOneKey", "\x1b[1;5C", ""},
                                         KeyCase{"FullWidth", "Ｙ", "\x82\x78"},
                                         KeyCase{"Enter", "\r", "\r"}),
                         case_name);

// The first call must take all five bytes of F5; if it stopped early, the second would return a
// leftover of the sequence in place of the 1.
TEST(SingleKey, AfterAnEscapeSequenceTheNextKeyIsItsOwn) {
  MemoryBackend keys(std::string(kF5) + "1");
  Screen screen(keys);
  EXPECT_EQ(screen.PfINPUT241(), "");
  EXPECT_EQ(screen.PfINPUT241(), "1");
  EXPECT_EQ(screen.PfINPUT241(), std::nullopt);
}

}  // namespace
