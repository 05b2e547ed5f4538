// The main loop against a scripted keyboard, read back from the canvas.
#include <gtest/gtest.h>

#include <string>

#include "session.hpp"
#include "tests/support/canvas_literal.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using screen_literal::screen_is;
using squaring::Outcome;

// Exactly as long as the limit the prompt states, 39 bytes, so one more byte is refused. The
// digits run 1 to 9 and 0 over and over and stop at a 9, which lets the cases cut it with substr
// and still tell from the expected number which piece went where.
const std::string k39 = "123456789012345678901234567890123456789";
// The parentheses matter: with braces the string would be built from a list of two characters,
// code 39 and '4', and be two bytes long. A run of fours is used because its squares come out one
// digit longer than those of k39; long_then_short depends on that.
const std::string kFours(39, '4');

// The screens the cases end on, whole, as the canvas holds them.
const char* const kTableOfTwo = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
2                                                                                |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
2.0                                                                              |
4.00                                                                             |
2.1                                                                              |
4.41                                                                             |
2.2                                                                              |
4.84                                                                             |
2.3                                                                              |
5.29                                                                             |
2.4                                                                              |
5.76                                                                             |
2.5                                                                              |
6.25                                                                             |
2.6                                                                              |
6.76                                                                             |
2.7                                                                              |
7.29                                                                             |
2.8                                                                              |
7.84                                                                             |
2.9                                                                              |
8.41                                                                             |
)";

// An empty number still gets a table. Row 1 is blank, the ten candidates are a bare point with a
// digit, and their squares carry no integer part: .3 gives .09, not 0.09. The five hundred pass
// test ends on this screen too when the quit prompt is not due yet, because it never types a
// digit.
const char* const kTableOfNothing = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
                                                                                 |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
.0                                                                               |
.00                                                                              |
.1                                                                               |
.01                                                                              |
.2                                                                               |
.04                                                                              |
.3                                                                               |
.09                                                                              |
.4                                                                               |
.16                                                                              |
.5                                                                               |
.25                                                                              |
.6                                                                               |
.36                                                                              |
.7                                                                               |
.49                                                                              |
.8                                                                               |
.64                                                                              |
.9                                                                               |
.81                                                                              |
)";

// Bytes that are not digits count as zero in the square but keep their place. The space and the
// star stand for two integer digits, so the square has room for four, and the expected rows show
// three of them: a single leading zero is dropped, not all of them. With .3 added the row is
// therefore 000.09.
const char* const kTableOfSpaceStar = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
 *                                                                               |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
 *.0                                                                             |
000.00                                                                           |
 *.1                                                                             |
000.01                                                                           |
 *.2                                                                             |
000.04                                                                           |
 *.3                                                                             |
000.09                                                                           |
 *.4                                                                             |
000.16                                                                           |
 *.5                                                                             |
000.25                                                                           |
 *.6                                                                             |
000.36                                                                           |
 *.7                                                                             |
000.49                                                                           |
 *.8                                                                             |
000.64                                                                           |
 *.9                                                                             |
000.81                                                                           |
)";

// The minus inside the number holds a digit position with the value zero, so 5-1 is squared as
// 501: 501 x 501 = 251001, and with .1 added 501.1 x 501.1 = 251101.21. The first digit of the six
// is not zero here, so nothing is dropped from the front.
const char* const kTableOfFiveMinusOne = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
5-1                                                                              |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
5-1.0                                                                            |
251001.00                                                                        |
5-1.1                                                                            |
251101.21                                                                        |
5-1.2                                                                            |
251201.44                                                                        |
5-1.3                                                                            |
251301.69                                                                        |
5-1.4                                                                            |
251401.96                                                                        |
5-1.5                                                                            |
251502.25                                                                        |
5-1.6                                                                            |
251602.56                                                                        |
5-1.7                                                                            |
251702.89                                                                        |
5-1.8                                                                            |
251803.24                                                                        |
5-1.9                                                                            |
251903.61                                                                        |
)";

// The longest number that still gets a table. Its square has 77 integer digits, and with the point
// and two decimals it takes 80 of the 81 columns, so the last column stays blank. Neighbouring
// squares differ by about a fifth of the number, which changes digits from the middle of the row
// to its end; a carry lost on the way would show up here.
const char* const kTableOf39 = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
123456789012345678901234567890123456789                                          |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
123456789012345678901234567890123456789.0                                        |
15241578753238836750495351562566681945005334557625361987875019051998750190521.00 |
123456789012345678901234567890123456789.1                                        |
15241578753238836750495351562566681945030025915427831123655265965576774881878.81 |
123456789012345678901234567890123456789.2                                        |
15241578753238836750495351562566681945054717273230300259435512879154799573236.64 |
123456789012345678901234567890123456789.3                                        |
15241578753238836750495351562566681945079408631032769395215759792732824264594.49 |
123456789012345678901234567890123456789.4                                        |
15241578753238836750495351562566681945104099988835238530996006706310848955952.36 |
123456789012345678901234567890123456789.5                                        |
15241578753238836750495351562566681945128791346637707666776253619888873647310.25 |
123456789012345678901234567890123456789.6                                        |
15241578753238836750495351562566681945153482704440176802556500533466898338668.16 |
123456789012345678901234567890123456789.7                                        |
15241578753238836750495351562566681945178174062242645938336747447044923030026.09 |
123456789012345678901234567890123456789.8                                        |
15241578753238836750495351562566681945202865420045115074116994360622947721384.04 |
123456789012345678901234567890123456789.9                                        |
15241578753238836750495351562566681945227556777847584209897241274200972412742.01 |
)";

// The star wipes the table and the message in row 3 but leaves row 1 as typed, so the screen reads
// 2* while the number itself is still 2. The prompt stands in row 23 from column 5. Cases that
// answer it with 1, or press keys it ignores, end on this same screen, since neither changes what
// is drawn.
const char* const kQuitOverBlankTable = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
2*                                                                               |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
     終了しますか。（Ｙ＝１，はじめに＝９）　　　　                              |
)";

// Ctrl-D on an empty line: the same, with nothing typed after the number.
const std::string kQuitAfterCtrlD = [] {
  // A copy is needed because the literal is const and the other cases compare against it
  // unchanged. The literal is defined above in the same file, so it is ready when this initializer
  // runs.
  std::string screen = kQuitOverBlankTable;
  // The newline in the search text ties the match to the start of a row, and the raw string opens
  // with a newline, so the number row is found. Three characters replace three, which keeps the
  // row at its full width. If the literal changed and the text were not found, replace would throw
  // while the program is still starting up, before a test runs. The result of replace is a
  // reference to the local string, but the lambda returns a string by value, so nothing dangles.
  return screen.replace(screen.find("\n2*"), 3, "\n2 ");
}();

// After a "-" line the table is cleared and not drawn again: just the prompt and the shortened
// number remain, and the message in row 3 goes as well. Two cases end here, one removing a
// one-byte 2 and one removing a full-width ２. If just half of the latter were removed, the number
// would not compare equal to 1.
const char* const kBlankTableAfterOne = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
1                                                                                |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
)";

// A "-" with nothing to remove is accepted quietly. It still clears the lower part of the screen,
// so the hint that the first screen shows in row 3 is gone, and that is the difference between
// this screen and kFirstScreen.
const char* const kPromptOnly = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
)";

// The first screen, and the one after "9": the prompt, and the hint on help and quitting.
const char* const kFirstScreen = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
                                                                                 |
                                                                                 |
          F1 or Ctrl-G: help    * then Enter: quit                               |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
)";

// The refused number stays in row 1 with all 40 bytes, and the message goes to row 23 from column
// 5. The rows between are blank although the first half of the number had already been given a
// table, so the case also checks that the old table is cleared before the message appears.
const char* const kTooLongForty = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
1234567890123456789012345678901234567890                                         |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
     桁数が多すぎます。何かキーを押してください。                                |
)";

// The limit is on bytes typed, not on digits. 38 digits and a point make 39 bytes and are
// accepted; the 1 that follows makes 40 bytes, though there are just 39 digits among them, and is
// refused.
const char* const kTooLongPoint = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
12345678901234567890123456789012345678.1                                         |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
     桁数が多すぎます。何かキーを押してください。                                |
)";

// The quit prompt is printed over the message about too many digits, from the same column. That
// message is 22 full-width characters, 44 columns, while the visible text of the prompt is 19, or
// 38 columns. The four full-width blanks at the end of the prompt bring it to 46 columns; without
// them the last three characters of the message would still be on the screen.
const char* const kQuitAfterTooLong = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
1234567890123456789012345678901234567890                                         |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
                                                                                 |
     終了しますか。（Ｙ＝１，はじめに＝９）　　　　                              |
)";

// Here the table is not cleared first, unlike after a star. The prompt starts at column 5 of row
// 23, and the last square, .81, takes columns 0 to 2, so both can be read on the one row.
const char* const kQuitAfterTheLastTable = R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
                                                                                 |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
.0                                                                               |
.00                                                                              |
.1                                                                               |
.01                                                                              |
.2                                                                               |
.04                                                                              |
.3                                                                               |
.09                                                                              |
.4                                                                               |
.16                                                                              |
.5                                                                               |
.25                                                                              |
.6                                                                               |
.36                                                                              |
.7                                                                               |
.49                                                                              |
.8                                                                               |
.64                                                                              |
.9                                                                               |
.81  終了しますか。（Ｙ＝１，はじめに＝９）　　　　                              |
)";

// One scripted run and the state it must leave behind. The script is used up from left to right by
// whatever the loop asks for at the time, so the same character can be part of a line, a key that
// dismisses a message or the answer to the quit prompt.
struct LoopCase {
  const char* name;
  // A line of input needs its \r, but the message about too many digits and the quit prompt take a
  // single key without one. In "12\r*\r92\r" the 9 answers the prompt at once and "2\r" is already
  // the first line of the new number.
  std::string typed;
  // InputClosed means the script ran out while the loop still wanted a key, which is how a case
  // stops at a screen to look at it. Ended is reached by answering the quit prompt with 1.
  Outcome outcome;
  // A line is appended to what is already there, so "5\r-1\r" gives 5-1. A star or a minus counts
  // as a command just when it is the whole line. A number that turned out too long is kept whole,
  // not cut back to 39 bytes.
  std::string number;  // NIJYO afterwards, as UTF-8
  // It starts at 1 and goes up by one for a line that draws a table. A "-" line, a star and a
  // number that is too long leave it alone, and 9 at the quit prompt sets it back: "3\r4\r*\r9"
  // takes it from 1 to 3 and then to 1.
  int pass;            // the pass counter I afterwards
  // Not owned, so it must point at text that outlives the tests. The literals do, and so does
  // kQuitAfterCtrlD, whose c_str() is taken, because it is a constant at namespace scope and is
  // not modified.
  const char* screen;  // the whole screen afterwards
};

// gtest registers the instantiated suite as Cases/MainLoop, so the plain TEST(MainLoop, ...) cases
// further down can carry the same suite name without clashing with this fixture.
class MainLoop : public testing::TestWithParam<LoopCase> {};

// The checks are EXPECT and not ASSERT, so one run reports the outcome, the number, the counter
// and the screen together. A wrong screen is easier to trace when the number and the counter
// behind it are known.
TEST_P(MainLoop, EndsInTheExpectedState) {
  const LoopCase& c = GetParam();
  // A new session for each case, so the number, the pass counter and the canvas do not carry over
  // from one case to the next.
  Session s(c.typed);
  // This has to come first: the lines after it look at what the run left in the program and on the
  // canvas.
  EXPECT_EQ(s.run(), c.outcome);
  // The program holds the number in Shift_JIS, while the expected text is written in this source
  // as UTF-8, so it is converted before the comparison. A leftover half of a two-byte character
  // would show up here as a difference.
  EXPECT_EQ(encoding::sjis_to_utf8(s.program.main.NIJYO), c.number);
  EXPECT_EQ(s.program.main.I, c.pass);
  // The whole canvas is compared, not just the rows a case is about, so remains of an earlier
  // table or message anywhere on it make the case fail.
  EXPECT_TRUE(screen_is(s.screen.canvas(), c.screen));
}

// Deleting every character of a number whose result rows fill all 81 columns, then typing a
// short one: the clearing step must leave nothing of the long rows anywhere.
std::string long_then_short() {
  // k39 would not do here. 0.123... squared is 0.0152..., which costs a digit and leaves 77, but
  // 0.444... squared is 0.1975..., so the square of 39 fours has all 78 digits. With the point and
  // two decimals that is 81 columns, and the last column is written too.
  std::string typed = kFours + "\r";
  // A "-" line takes off one character, so it takes 39 of them to empty the number. Were one
  // missing, the 2 typed next would be appended to a remaining 4. These lines do not count as
  // passes, which is why the case expects the counter at 3: one table for the fours and one for
  // the 2.
  for (std::size_t i = 0; i < kFours.size(); ++i) typed += "-\r";
  return typed + "2\r";
}

// gtest needs the name made by case_name for each entry to be unique and to consist of letters,
// digits and underscores. Several entries share one expected screen on purpose: different ways to
// the same state must look the same. When an entry is added, work out the number and the pass
// count separately from the screen, since the screen does not show the counter, and after a star
// it shows a character that is not in the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainLoop,
    testing::Values(
        LoopCase{"EmptyLineDrawsTheSameNumberAgain", "2\r\r", Outcome::InputClosed, "2", 3,
                 kTableOfTwo},
        LoopCase{"EnterAloneOnEmptyNumber", "\r", Outcome::InputClosed, "", 2, kTableOfNothing},
        LoopCase{"SpaceBeforeStarIsAppended", " *\r", Outcome::InputClosed, " *", 2,
                 kTableOfSpaceStar},
        LoopCase{"DigitAfterMinusIsAppended", "5\r-1\r", Outcome::InputClosed, "5-1", 3,
                 kTableOfFiveMinusOne},
        LoopCase{"StarShowsQuitPromptOverBlankTable", "2\r*\r", Outcome::InputClosed, "2", 2,
                 kQuitOverBlankTable},
        LoopCase{"CtrlDOnAnEmptyLineAsStar", "2\r\x04", Outcome::InputClosed, "2", 2,
                 kQuitAfterCtrlD.c_str()},
        LoopCase{"MinusRemovesLastByteAndIsNotCounted", "12\r-\r", Outcome::InputClosed, "1", 2,
                 kBlankTableAfterOne},
        LoopCase{"MinusOnEmptyNumber", "-\r", Outcome::InputClosed, "", 1, kPromptOnly},
        LoopCase{"MinusRemovesWholeTwoByteCharacter", "1２\r-\r", Outcome::InputClosed, "1", 2,
                 kBlankTableAfterOne},
        LoopCase{"ThirtyNineBytesAccepted", k39 + "\r", Outcome::InputClosed, k39, 2, kTableOf39},
        LoopCase{"FortyBytesTooLong", k39.substr(0, 20) + "\r" + k39.substr(20) + "0\r",
                 Outcome::InputClosed, k39 + "0", 2, kTooLongForty},
        LoopCase{"PointCountsTowardTheLimit", k39.substr(0, 38) + ".\r1\r", Outcome::InputClosed,
                 k39.substr(0, 38) + ".1", 2, kTooLongPoint},
        LoopCase{"KeyAtTooLongOnlyBringsQuitPrompt", k39 + "0\r1", Outcome::InputClosed, k39 + "0",
                 1, kQuitAfterTooLong},
        LoopCase{"SecondKeyAnswersQuitPrompt", k39 + "0\r11", Outcome::Ended, k39 + "0", 1,
                 kQuitAfterTooLong},
        LoopCase{"OtherKeysAtQuitPromptIgnored", "2\r*\rYy0\x1b[15~\r", Outcome::InputClosed, "2",
                 2, kQuitOverBlankTable},
        LoopCase{"OneEnds", "2\r*\r1", Outcome::Ended, "2", 2, kQuitOverBlankTable},
        LoopCase{"NineStartsOver", "3\r4\r*\r9", Outcome::InputClosed, "", 1, kFirstScreen},
        LoopCase{"NineClearsTheScreenAndTheNextPassStartsFresh", "12\r*\r92\r",
                 Outcome::InputClosed, "2", 2, kTableOfTwo},
        LoopCase{"ShortNumberAfterFullWidthRowsShowsNothingOfThem", long_then_short(),
                 Outcome::InputClosed, "2", 3, kTableOfTwo}),
    case_name);

// Complements the cases above, which look at the canvas but not at where the cursor waits. The
// number gets shorter between two passes, so writing it again without clearing the row would leave
// 1234 standing.
TEST(MainLoop, PromptAndNumberRowsAreRedrawnEachPass) {
  // Four digits, then one removed: the second pass has to show 123 in a row that held 1234.
  Session s("1234\r-\r");
  s.run();
  EXPECT_EQ(s.row(1), "123");  // the longer number's last byte is gone from the screen
  const auto& last = s.keys.events().back();
  // The script is used up, so the last thing the loop did was wait for a key. A different last
  // event would mean that it drew something or stopped after asking for input, and the position
  // checked next would not be that of the input cursor.
  EXPECT_EQ(last.kind, textscreen::MemoryBackend::Event::Kind::Wait);
  // Columns and rows count from 0. The digits of 123 take columns 0 to 2 of row 1, so the next
  // character goes to column 3. Comparing pairs puts both coordinates into the message if one of
  // them is wrong.
  EXPECT_EQ(std::pair(last.col, last.row), std::pair(3, 1));  // just after the number
}

// The 500th table is the last one: the quit prompt follows it, printed over its last row.
TEST(MainLoop, QuitPromptAfterTheFiveHundredthPass) {
  // The four cases stand on both sides of the limit, each with and without a "-" line: 499 passes
  // must not bring the prompt and 500 must.
  struct Case {
    // The number of passes, not of lines: a "-" line comes on top of it.
    int enters;
    bool minus;  // one "-" line among them, which is not a pass
    bool quit_prompt;
  };
  // The pair with 499 passes and a minus is the telling one. It types 500 lines, so if the "-"
  // line were counted, the quit prompt would come up and the counter would be 501 instead of 500.
  for (const Case c : {Case{499, false, false}, Case{500, false, true}, Case{499, true, false},
                       Case{500, true, true}}) {
    std::string typed;
    // With minus set, the eleventh round types "-\r" and then its own "\r", so the number of
    // counted passes stays equal to enters. The number is empty all the time, so the minus has
    // nothing to remove and the tables before and after it are the same.
    for (int i = 0; i < c.enters; ++i) typed += (c.minus && i == 10) ? "-\r\r" : "\r";
    Session s(typed);
    s.run();
    const auto& last = s.keys.events().back();
    // The cases run in a loop inside one test, so a failure below would not say which of them it
    // belongs to without this trace. It covers just the checks after it in the loop body.
    SCOPED_TRACE(testing::Message() << c.enters << " passes, minus " << c.minus);
    // Row 23 is where the quit prompt waits for its key. Without the prompt the loop waits in the
    // number row, row 1, so the row of the last event tells the two apart. The comparison gives a
    // bool, which must match in both directions: a prompt that comes too early fails as well as
    // one that is missing.
    EXPECT_EQ(last.row == 23, c.quit_prompt);
    // The counter starts at 1 and has already moved on when the loop asks for the next key, so it
    // is one ahead of the passes made: 500 after 499 of them, 501 after the last one.
    EXPECT_EQ(s.program.main.I, c.enters + 1);
    // The table is the same in both screens, as an empty number gives the same rows on each pass;
    // they differ in the prompt after .81 in row 23. This confirms that the last table is drawn in
    // full before the prompt is printed over it.
    EXPECT_TRUE(
        screen_is(s.screen.canvas(), c.quit_prompt ? kQuitAfterTheLastTable : kTableOfNothing));
  }
}

}  // namespace
