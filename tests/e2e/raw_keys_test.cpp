// Keys as a terminal sends them, byte by byte, on a pty of the program's own: text in the
// terminal's charset, keys cut between two reads far apart, a flood of refused keys; and how
// the program ends: the number left on the terminal after 1, a hangup, signals blocked at the
// start. The number the program prints at its end shows what it made of the keys.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/raw_pty.hpp"
#include "tests/e2e/sgr.hpp"
#include "tests/e2e/tmux.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using e2e::PtyOptions;
using e2e::RawPty;

// An ASCII piece of the prompt, the same in every charset the screen may be written in.
constexpr const char* kPrompt = "(39";

struct Piece {
  std::string bytes;
  int pause_ms = 0;  // after the bytes
};

struct KeysCase {
  const char* name;
  std::string locale;
  std::vector<Piece> pieces;
  std::string number;  // as printed at the end, in the locale's charset
};

class RawKeys : public testing::TestWithParam<KeysCase> {};

TEST_P(RawKeys, MakeTheNumber) {
  const KeysCase& c = GetParam();
  PtyOptions options;
  options.locale = c.locale;
  RawPty t(options);
  ASSERT_TRUE(t.wait_for(kPrompt)) << t.output();
  for (const Piece& piece : c.pieces) {
    t.send(piece.bytes);
    t.pause(piece.pause_ms);
  }
  t.send("\r*\r1");
  ASSERT_EQ(t.exit_status(), 0);
  const std::string after = t.after_screen();
  const std::string line = c.number + "\r\n";
  EXPECT_TRUE(after.size() >= line.size() && after.substr(after.size() - line.size()) == line)
      << testing::PrintToString(after);
}

// Longer than the wait for the rest of an escape sequence: a character waits for ever.
constexpr int kLongGap = 1300;

const std::string kUtf8Two = "\xef\xbc\x92";  // ２ in each charset
const std::string kEucJpTwo = "\xa3\xb2";
const std::string kSjisTwo = "\x82\x51";

INSTANTIATE_TEST_SUITE_P(
    Cases, RawKeys,
    testing::Values(
        KeysCase{"Utf8Whole", "C.UTF-8", {{"1" + kUtf8Two}}, "1" + kUtf8Two},
        KeysCase{"Utf8CutWithAGap", "C.UTF-8", {{"1\xef\xbc", kLongGap}, {"\x92"}}, "1" + kUtf8Two},
        KeysCase{"EucJpWhole", "ja_JP.eucJP", {{"1" + kEucJpTwo}}, "1" + kEucJpTwo},
        KeysCase{
            "EucJpCutWithAGap", "ja_JP.eucJP", {{"1\xa3", kLongGap}, {"\xb2"}}, "1" + kEucJpTwo},
        KeysCase{"EucJpHalfWidthKatakana", "ja_JP.eucJP", {{"\x8e", 150}, {"\xb1"}}, "\x8e\xb1"},
        KeysCase{"ShiftJisWhole", "ja_JP.SJIS", {{"1" + kSjisTwo}}, "1" + kSjisTwo},
        KeysCase{
            "ShiftJisCutWithAGap", "ja_JP.SJIS", {{"1\x82", kLongGap}, {"\x51"}}, "1" + kSjisTwo},
        // A Left arrow whose bytes come apart, as over ssh: never typed as "[D".
        KeysCase{"EscapeCutAfter1ms", "C.UTF-8", {{"12\x1b", 1}, {"[D3"}}, "132"},
        KeysCase{"EscapeCutAfter50ms", "C.UTF-8", {{"12\x1b", 50}, {"[D3"}}, "132"},
        KeysCase{"EscapeCutAfter500ms", "C.UTF-8", {{"12\x1b", 500}, {"[D3"}}, "132"},
        KeysCase{"ModifiedKeyCutAfter500ms", "C.UTF-8", {{"12\x1b[1;5", 500}, {"C3"}}, "123"},
        // A mouse report in xterm's mode 1005, its column U+0100 in UTF-8, taken whole.
        KeysCase{"MouseReportWithUtf8Column", "C.UTF-8", {{"1\x1b[M \xc4\x80!2"}}, "12"}),
    case_name);

TEST(RawEnd, NothingIsLeftForAnEmptyNumber) {
  RawPty t;
  ASSERT_TRUE(t.wait_for(kPrompt));
  t.send("*\r1");
  ASSERT_EQ(t.exit_status(), 0);
  EXPECT_EQ(t.after_screen().find("\r\n"), std::string::npos)
      << testing::PrintToString(t.after_screen());
}

TEST(RawEnd, NothingIsLeftAfterASignal) {
  RawPty t;
  ASSERT_TRUE(t.wait_for(kPrompt));
  t.send("1.41\r");
  ASSERT_TRUE(t.wait_for("1.419"));
  t.send("*\r");
  t.pause(200);
  ASSERT_EQ(kill(t.pid(), SIGTERM), 0);
  ASSERT_EQ(t.exit_status(), 128 + SIGTERM);
  EXPECT_EQ(t.after_screen().find("1.41"), std::string::npos)
      << testing::PrintToString(t.after_screen());
}

// One hangup, one outcome: killed by SIGHUP, whether it comes while the program waits for a
// key or while it draws a table, and whether the SIGHUP or the closed terminal is seen first.
// Run as a job, the program sees only the terminal closing; run as the session's leader, it
// gets the system's SIGHUP too.
TEST(RawEnd, AHangupEndsBySighup) {
  for (const bool as_job : {false, true}) {
    for (const bool drawing : {false, true}) {
      SCOPED_TRACE(std::string(as_job ? "as a job" : "as the leader") +
                   (drawing ? ", drawing" : ", waiting"));
      PtyOptions options;
      options.as_job = as_job;
      RawPty t(options);
      ASSERT_TRUE(t.wait_for(kPrompt));
      if (drawing) t.send("1.4142135623730950488016887242096980785\r");
      t.hang_up();
      EXPECT_EQ(t.exit_status(), 128 + SIGHUP);
    }
  }
}

TEST(RawEnd, SignalsBlockedByTheParentStillEndIt) {
  const struct {
    const char* how;
    int sig;
  } cases[] = {{"TERM", SIGTERM}, {"Ctrl-C", SIGINT}};
  for (const auto& c : cases) {
    PtyOptions options;
    options.block_signals = true;
    RawPty t(options);
    ASSERT_TRUE(t.wait_for(kPrompt));
    if (c.sig == SIGINT) {
      t.send("\x03");
    } else {
      ASSERT_EQ(kill(t.pid(), c.sig), 0);
    }
    EXPECT_EQ(t.exit_status(), 128 + c.sig) << c.how;
  }
}

// A megabyte of 7 pasted at an empty prompt: the line takes 80 and refuses the rest, with one
// bell for the run and never more than one a tenth of a second, then Enter brings the
// too-long message. How long it takes is make bench's to say; the bells are counted here
// against the time it took, whatever that was.
TEST(RawFlood, APasteOfRefusedKeysRingsFewBells) {
  RawPty t;
  ASSERT_TRUE(t.wait_for(kPrompt));
  t.mark();
  const std::size_t start = t.output().size();
  const auto began = std::chrono::steady_clock::now();
  t.send(std::string(1 << 20, '7') + "\r");
  ASSERT_TRUE(t.wait_for("\xe6\xa1\x81\xe6\x95\xb0", 60));  // 桁数, the too-long message
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - began)
                      .count();
  const int bells = e2e::count_bells(t.output().substr(start));
  EXPECT_GE(bells, 1);
  EXPECT_LE(bells, 1 + ms / 100) << "in " << ms << " ms";
  EXPECT_NE(t.output().find(std::string(80, '7')), std::string::npos);
}

}  // namespace
