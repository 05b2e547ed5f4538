// How the program ends, in every way a terminal session can end it, and what it leaves behind.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "proc.hpp"
#include "screens.hpp"
#include "tests/support/named_cases.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::first_screen;
using e2e::Options;
using e2e::pass_screen;
using e2e::prompt_screen;
using e2e::reference_table;
using e2e::Tmux;

// Brings the program to one of its three waits.
enum class Wait { LineInput, TooLongMessage, QuitPrompt };

// Returns void because gtest's ASSERT macros leave by a plain return. The waits lie on one path:
// the quit prompt is reached by way of the too-long message.
void go_to(Tmux& t, Wait wait) {
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  // No Enter here, so the program is left waiting with a half-typed line.
  if (wait == Wait::LineInput) {
    t.type("12");
    ASSERT_TRUE(t.wait_for_screen(first_screen("12")));
    return;
  }
  // One digit more than the 39 that a line may have.
  const std::string sevens(40, '7');
  t.type(sevens);
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen(sevens, kTooLong)));
  if (wait == Wait::QuitPrompt) {
    // Any key would do: it dismisses the message and is not taken as an answer.
    t.type("x");
    ASSERT_TRUE(t.wait_for_screen(prompt_screen(sevens, kQuit)));
  }
}

struct SignalCase {
  const char* name;
  int signal;
  const char* key = nullptr;  // the key that sends it through the terminal; else kill(2)
};

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

// A shell reports a process killed by signal n as status 128 + n, so SIGTERM, 15, gives 143. The
// terminal is looked at after the exit, when the program has had its chance to restore it.
TEST_P(EndedBySignal, RestoresTheTerminalThenDiesOfIt) {
  Tmux t;
  go_to(t, Wait::LineInput);
  const SignalCase& c = GetParam();
  if (c.key != nullptr) {
    t.keys(c.key);
  } else {
    ASSERT_EQ(kill(t.pid(), c.signal), 0);
  }
  EXPECT_EQ(t.exit_status(), 128 + c.signal);
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

// SIGINT comes by both routes, from the key and from kill, and has to end the same way.
INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         testing::Values(SignalCase{"CtrlC", SIGINT, "C-c"},
                                         SignalCase{"SIGINT", SIGINT},
                                         SignalCase{"SIGTERM", SIGTERM},
                                         SignalCase{"SIGQUIT", SIGQUIT},
                                         SignalCase{"SIGHUP", SIGHUP}),
                         case_name);

// Every other signal whose default action ends a process. SIGSEGV and SIGABRT as kill sends
// them, not as a fault of the program's own would.
INSTANTIATE_TEST_SUITE_P(
    OtherSignals, EndedBySignal,
    testing::Values(SignalCase{"SIGPIPE", SIGPIPE}, SignalCase{"SIGUSR1", SIGUSR1},
                    SignalCase{"SIGUSR2", SIGUSR2}, SignalCase{"SIGALRM", SIGALRM},
                    SignalCase{"SIGVTALRM", SIGVTALRM}, SignalCase{"SIGPROF", SIGPROF},
                    SignalCase{"SIGXCPU", SIGXCPU}, SignalCase{"SIGXFSZ", SIGXFSZ},
                    SignalCase{"SIGIO", SIGIO}, SignalCase{"SIGPWR", SIGPWR},
                    SignalCase{"SIGSYS", SIGSYS}, SignalCase{"SIGRTMIN", SIGRTMIN},
                    SignalCase{"SIGSEGV", SIGSEGV}, SignalCase{"SIGABRT", SIGABRT}),
    case_name);

// The ordinary way out, for comparison: status 0 instead of 128 + n, with the terminal restored
// just the same.
TEST(EndedByUser, OneAtTheQuitPromptGivesStatusZero) {
  Tmux t;
  go_to(t, Wait::QuitPrompt);
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

// Serves both as the test name's suffix, where gtest takes only letters, digits and underscores,
// and as the printed parameter.
std::string wait_name(Wait wait) {
  switch (wait) {
    case Wait::LineInput:
      return "LineInput";
    case Wait::TooLongMessage:
      return "TooLongMessage";
    case Wait::QuitPrompt:
      return "QuitPrompt";
  }
  // Reached only by a value outside the enum. With no default case above, a compiler can warn when
  // a new enumerator is left out.
  return "";
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Wait;
// without it a failure would not show the wait's name.
void PrintTo(Wait wait, std::ostream* os) { *os << wait_name(wait); }

class TerminalKilled : public testing::TestWithParam<Wait> {};

TEST_P(TerminalKilled, ProcessGoneWithinTwoSeconds) {
  Tmux t;
  go_to(t, GetParam());
  // Read while the server is still there to be asked; after kill_server only the number is left to
  // follow the process by.
  const int pid = t.pid();
  ASSERT_TRUE(e2e::process_running(pid));
  const long cpu_before = e2e::cpu_ticks(pid);
  t.kill_server();
  const auto start = std::chrono::steady_clock::now();
  // Polls every 20 ms and stops as soon as the process is gone, so the full 2 s pass only in a
  // failing run.
  while (e2e::process_running(pid) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(e2e::process_running(pid)) << "still running 2 s after the terminal went away";
  // CPU time can be read only from a process that still exists. The figure tells a busy loop from
  // a quiet hang, and the kill keeps the process from outliving the test.
  if (e2e::process_running(pid)) {
    EXPECT_LE(e2e::cpu_ticks(pid) - cpu_before, 20) << "spinning while it lingers";
    kill(pid, SIGKILL);
  }
}

// The parameter is a bare enum without a name member, so the name comes from wait_name.
INSTANTIATE_TEST_SUITE_P(Waits, TerminalKilled,
                         testing::Values(Wait::LineInput, Wait::TooLongMessage, Wait::QuitPrompt),
                         [](const auto& info) { return wait_name(info.param); });

// env, before and redirect go unchanged into the Options of the same names; message is the
// expected line without its "squaring-aid: " prefix.
struct RefusalCase {
  const char* name;
  std::string env;
  std::string before;
  std::string redirect;
  std::string message;
};

class Refused : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, OneLineOnStandardErrorAndStatusOne) {
  const RefusalCase& c = GetParam();
  Options options;
  options.env = c.env;
  options.before = c.before;
  options.redirect = c.redirect;
  Tmux t(options);
  const auto start = std::chrono::steady_clock::now();
  // The 2 is how many seconds to wait, the 1 the expected status.
  EXPECT_EQ(t.exit_status(2), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  const e2e::Screen s = t.screen();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0], "squaring-aid: " + c.message);
  // A second row may be missing or blank; text in it would mean more than one line of message.
  EXPECT_EQ(s.size() > 1 ? s[1] : "", "");
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

// "0>/dev/tty" opens standard input for writing only. It is still a terminal, so this is refused
// and not run line by line.
INSTANTIATE_TEST_SUITE_P(Cases, Refused,
                         // Where standard input is no terminal, or TERM cannot draw the screen, the
                         // program runs line by line instead (plain_test.cpp).
                         testing::Values(RefusalCase{"StdinWriteOnly", "LC_ALL=C.UTF-8", "",
                                                     "0>/dev/tty",
                                                     "standard input is not open for reading"}),
                         case_name);

TEST(Locale, PlainCFallsBackToUtf8) {
  Options options;
  // LC_ALL has to be removed, since it would override both LANG and LC_CTYPE.
  options.env = "-u LC_ALL LANG=C LC_CTYPE=C";
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.type("２");  // typed in UTF-8, as the C.UTF-8 fallback reads it
  t.keys("Enter");
  // Row 4 holds the first candidate. It can start with ２ only if the three bytes were read as one
  // character, which the plain C locale would not do.
  ASSERT_TRUE(t.wait_for_row_start(4, "２.0"));
}

}  // namespace
