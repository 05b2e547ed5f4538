// The main loop against a scripted keyboard, read back from the canvas.
#include <gtest/gtest.h>

#include <string>

#include "session.hpp"

namespace {

using squaring::Outcome;

const std::string kPrompt =
    "          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）";
const std::string kQuit = "     終了しますか。（Ｙ＝１，はじめに＝９）　　　　";
const std::string kTooLong = "     桁数が多すぎます。何かキーを押してください。";
const std::string k39 = "123456789012345678901234567890123456789";

struct LoopCase {
  const char* name;
  std::string typed;
  Outcome outcome;
  std::string number;  // NIJYO afterwards, as UTF-8
  int pass;            // the pass counter I afterwards
  std::string row23;   // the last row
  std::string row4;    // the first candidate row, "" when no table is shown
};

// Tests are listed by the case's name, not its bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class MainLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(MainLoop, EndsInTheExpectedState) {
  const LoopCase& c = GetParam();
  Session s(c.typed);
  EXPECT_EQ(s.run(), c.outcome);
  EXPECT_EQ(textscreen::sjis_to_utf8(s.program.main.NIJYO), c.number);
  EXPECT_EQ(s.program.main.I, c.pass);
  EXPECT_EQ(s.row(0), kPrompt);
  EXPECT_EQ(s.row(4), c.row4);
  EXPECT_EQ(s.row(23), c.row23);
  for (int r = 6; r < 23 && c.row4.empty(); ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainLoop,
    testing::Values(
        LoopCase{"EmptyLineDrawsTheSameNumberAgain", "2\r\r", Outcome::InputClosed, "2", 3, "8.41",
                 "2.0"},
        LoopCase{"EnterAloneOnEmptyNumber", "\r", Outcome::InputClosed, "", 2, ".81", ".0"},
        LoopCase{"SpaceBeforeStarIsAppended", " *\r", Outcome::InputClosed, " *", 2, "000.81",
                 " *.0"},
        LoopCase{"DigitAfterMinusIsAppended", "5\r-1\r", Outcome::InputClosed, "5-1", 3,
                 "251903.61", "5-1.0"},
        LoopCase{"StarShowsQuitPromptOverBlankTable", "2\r*\r", Outcome::InputClosed, "2", 2, kQuit,
                 ""},
        LoopCase{"MinusRemovesLastByteAndIsNotCounted", "12\r-\r", Outcome::InputClosed, "1", 2, "",
                 ""},
        LoopCase{"MinusOnEmptyNumber", "-\r", Outcome::InputClosed, "", 1, "", ""},
        LoopCase{"MinusRemovesWholeTwoByteCharacter", "1２\r-\r", Outcome::InputClosed, "1", 2, "",
                 ""},
        LoopCase{"ThirtyNineBytesAccepted", k39 + "\r", Outcome::InputClosed, k39, 2,
                 "15241578753238836750495351562566681945227556777847584209897241274200972412742.01",
                 k39 + ".0"},
        LoopCase{"FortyBytesTooLong", k39.substr(0, 20) + "\r" + k39.substr(20) + "0\r",
                 Outcome::InputClosed, k39 + "0", 2, kTooLong, ""},
        LoopCase{"PointCountsTowardTheLimit", k39.substr(0, 38) + ".\r1\r", Outcome::InputClosed,
                 k39.substr(0, 38) + ".1", 2, kTooLong, ""},
        LoopCase{"KeyAtTooLongOnlyBringsQuitPrompt", k39 + "0\r1", Outcome::InputClosed, k39 + "0",
                 1, kQuit, ""},
        LoopCase{"SecondKeyAnswersQuitPrompt", k39 + "0\r11", Outcome::Ended, k39 + "0", 1, kQuit,
                 ""},
        LoopCase{"OtherKeysAtQuitPromptIgnored", "*\rYy0\x1b[15~\r", Outcome::InputClosed, "", 1,
                 kQuit, ""},
        LoopCase{"OneEnds", "3\r*\r1", Outcome::Ended, "3", 2, kQuit, ""},
        LoopCase{"NineStartsOver", "3\r4\r*\r9", Outcome::InputClosed, "", 1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainLoop, NineClearsTheScreenAndTheNextPassStartsFresh) {
  Session s("12\r*\r95\r");
  EXPECT_EQ(s.run(), Outcome::InputClosed);
  EXPECT_EQ(s.row(1), "5");
  EXPECT_EQ(s.row(4), "5.0");
  EXPECT_EQ(s.program.main.I, 2);
}

TEST(MainLoop, PromptAndNumberRowsAreRedrawnEachPass) {
  Session s("1234\r-\r");
  s.run();
  EXPECT_EQ(s.row(1), "123");  // the longer number's last byte is gone from the screen
  const auto& last = s.keys.events().back();
  EXPECT_EQ(last.kind, textscreen::MemoryBackend::Event::Kind::Wait);
  EXPECT_EQ(std::pair(last.col, last.row), std::pair(3, 1));  // just after the number
}

// The 500th table is the last one: the quit prompt follows it, printed over its last row.
TEST(MainLoop, QuitPromptAfterTheFiveHundredthPass) {
  struct Case {
    int enters;
    bool minus;  // one "-" line among them, which is not a pass
    bool quit_prompt;
  };
  for (const Case c : {Case{499, false, false}, Case{500, false, true}, Case{499, true, false},
                       Case{500, true, true}}) {
    std::string typed;
    for (int i = 0; i < c.enters; ++i) typed += (c.minus && i == 10) ? "-\r\r" : "\r";
    Session s(typed);
    s.run();
    const auto& last = s.keys.events().back();
    SCOPED_TRACE(testing::Message() << c.enters << " passes, minus " << c.minus);
    EXPECT_EQ(last.row == 23, c.quit_prompt);
    EXPECT_EQ(s.program.main.I, c.enters + 1);
    if (c.quit_prompt) {
      EXPECT_EQ(s.row(23), ".81  終了しますか。（Ｙ＝１，はじめに＝９）　　　　");
    }
  }
}

}  // namespace
