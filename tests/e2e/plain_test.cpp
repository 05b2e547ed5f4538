// The program line by line: from and into pipes and files, on terminals that cannot move the
// cursor, and with --plain. Its output is compared whole with what the texts and GMP say.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "encoding/charset.hpp"
#include "encoding/sjis.hpp"
#include "sgr.hpp"
#include "tests/support/named_cases.hpp"
#include "tests/support/reference.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

// The texts as the line-by-line output has them: without their blanks around.
std::string trimmed(const std::string& row) {
  std::string s = row;
  s.erase(0, s.find_first_not_of(' '));
  const std::string full_width_space = "　";
  while (s.size() >= full_width_space.size() &&
         s.compare(s.size() - full_width_space.size(), std::string::npos, full_width_space) == 0)
    s.resize(s.size() - full_width_space.size());
  return s;
}

const std::string kPromptLine = trimmed(kPrompt) + "\n";
const std::string kQuitLine = trimmed(kQuit) + "\n";
// The prompt as the first screen has it, and again after 9: with the line that names the keys.
const std::string kFirstScreen = kPromptLine + trimmed(kHint) + "\n";
const std::string kTooLongLine = trimmed(kTooLong) + "\n";

// What a pass over number writes at the wait after it: the prompt, the number, the progress
// message and the ten candidates with their squares.
// The number is in UTF-8; the program holds it in Shift_JIS, a byte a digit.
std::string pass(const std::string& number) {
  std::string out = kPromptLine + number + "\n" + trimmed(kProgress) + "\n";
  const std::string sjis = encoding::sjis_from_utf8(number);
  for (int digit = 0; digit <= 9; ++digit) {
    const ReferenceRows rows = reference_rows(sjis, digit);
    out += number + rows.candidate.substr(sjis.size()) + "\n" + rows.result + "\n";
  }
  return out;
}

struct Finished {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
  long max_rss_kib = 0;
};

enum class Stdin { Pipe, Closed, WriteOnly };

// Runs the program with input on a pipe (written from a thread repeat times, then closed) and
// its output and error on pipes; with stop_after_lines, the output is closed once that many
// lines came.
Finished run(const std::string& input, const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"},
             const std::vector<std::string>& args = {}, Stdin stdin_kind = Stdin::Pipe,
             int stop_after_lines = 0, int repeat = 1) {
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  EXPECT_EQ(pipe(in.data()), 0);
  EXPECT_EQ(pipe(out.data()), 0);
  EXPECT_EQ(pipe(err.data()), 0);
  std::vector<std::string> words = {SQUARING_AID};
  words.insert(words.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    if (stdin_kind == Stdin::Closed) close(0);
    if (stdin_kind == Stdin::WriteOnly) dup2(in[1], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    unsetenv("NO_COLOR");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(SQUARING_AID, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);  // the writer sees EPIPE once the program has gone
  std::thread writer([fd = in[1], &input, repeat] {
    for (int i = 0; i < repeat; ++i) {
      for (std::size_t done = 0; done < input.size();) {
        const ssize_t n = write(fd, input.data() + done, input.size() - done);
        if (n <= 0) {
          close(fd);
          return;
        }
        done += static_cast<std::size_t>(n);
      }
    }
    close(fd);
  });
  Finished r;
  std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds.data(), fds.size(), 30000) <= 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      std::array<char, 65536> buf{};
      const ssize_t n = read(fds[i].fd, buf.data(), buf.size());
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
        continue;
      }
      (i == 0 ? r.out : r.err).append(buf.data(), static_cast<std::size_t>(n));
      if (i == 0 && stop_after_lines > 0 &&
          std::count(r.out.begin(), r.out.end(), '\n') >= stop_after_lines) {
        close(fds[i].fd);  // as head does
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  writer.join();
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.max_rss_kib = usage.ru_maxrss;
  return r;
}

struct PipeCase {
  const char* name;
  std::string input;
  std::string out;
};

class FromAPipe : public testing::TestWithParam<PipeCase> {};

TEST_P(FromAPipe, WritesEachWaitsRowsAndEndsWithTheNumber) {
  const PipeCase& c = GetParam();
  const Finished r = run(c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

const std::string kThreeTables = kFirstScreen + pass("1.") + pass("1.4") + pass("1.41") + "1.41\n";
const std::string kSevens(40, '7');

INSTANTIATE_TEST_SUITE_P(
    Cases, FromAPipe,
    testing::Values(
        PipeCase{"ThreeTables", "1.\n4\n1\n", kThreeTables},
        PipeCase{"CrLf", "1.\r\n4\r\n1\r\n", kThreeTables},
        PipeCase{"LastLineWithoutItsNewline", "1.\n4\n1", kThreeTables},
        PipeCase{"NoInputAtAll", "", kFirstScreen},
        PipeCase{"EmptyLineDrawsTheTableAgain", "3\n\n",
                 kFirstScreen + pass("3") + pass("3") + "3\n"},
        PipeCase{"DeleteThenEnd", "12\n-\n", kFirstScreen + pass("12") + kPromptLine + "1\n1\n"},
        PipeCase{"QuitWithOne", "5\n*\n1\n", kFirstScreen + pass("5") + kQuitLine + "5\n"},
        PipeCase{"EndOfInputAtTheQuitPrompt", "5\n*\n",
                 kFirstScreen + pass("5") + kQuitLine + "5\n"},
        PipeCase{"StartAgainWithNine", "5\n*\n9\n7\n",
                 kFirstScreen + pass("5") + kQuitLine + kFirstScreen + pass("7") + "7\n"},
        // Only the first character of an answer's line counts; the rest of it is dropped.
        PipeCase{"AnswerIsTheLinesFirstCharacter", "5\n*\n91\n3\n",
                 kFirstScreen + pass("5") + kQuitLine + kFirstScreen + pass("3") + "3\n"},
        // A terminal's answer in the input is no key: the 9 after it answers.
        PipeCase{"AnAnswerIsNoKey",
                 "5\n*\n\x1b]11;rgb:ffff/ffff/ffff\x07"
                 "9\n3\n",
                 kFirstScreen + pass("5") + kQuitLine + kFirstScreen + pass("3") + "3\n"},
        PipeCase{"OtherAnswerIsIgnored", "5\n*\nx1\n\n1\n",
                 kFirstScreen + pass("5") + kQuitLine + "5\n"},
        PipeCase{"TooLongThenAnyKeyThenOne", kSevens + "\n9\n1\n",
                 kFirstScreen + kTooLongLine + kQuitLine + kSevens + "\n"},
        PipeCase{"NulDoesNotCutALine", std::string("1\0002\n", 4),
                 kFirstScreen + pass("12") + "12\n"},
        PipeCase{"ByteOfNoCharacterIsDropped",
                 "\xff"
                 "3\n",
                 kFirstScreen + pass("3") + "3\n"},
        PipeCase{"EditingKeysAsTheLineEditorReadsThem", "19\b2\n",
                 kFirstScreen + pass("12") + "12\n"}),
    case_name);

TEST(Pipe, FiveHundredPassesPutTheQuitPromptBelowTheLastSquare) {
  const Finished r = run(std::string(500, '\n') + "1\n");
  const std::string last = pass("");
  const std::string ending = last.substr(last.find(".9\n")) + kQuitLine;
  ASSERT_GE(r.out.size(), ending.size());
  EXPECT_EQ(r.out.substr(r.out.size() - ending.size()), ending);
  EXPECT_EQ(r.status, 0);
}

// A line of 1 GiB is read to its end in bounded memory; the line editor keeps the 80 bytes a
// row leaves it, which are too long a number.
TEST(Pipe, LongLineInBoundedMemory) {
  const std::string mebibyte(1 << 20, '7');
  const Finished r = run(mebibyte, {"LC_ALL=C.UTF-8"}, {}, Stdin::Pipe, 0, 1024);
  EXPECT_EQ(r.out, kFirstScreen + kTooLongLine + std::string(80, '7') + "\n");
  EXPECT_EQ(r.status, 0);
  // Beside a run of one short line, whatever the build's own needs (a sanitizer's are large).
  const Finished short_line = run("7");
  EXPECT_LT(r.max_rss_kib, short_line.max_rss_kib + 8L * 1024) << "the line was held in memory";
}

struct EncodingCase {
  const char* name;
  std::string locale;
  encoding::Charset charset;
};

class Encoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, ReadsAndWritesTheLocalesCharset) {
  const EncodingCase& c = GetParam();
  const auto in = [&](const std::string& utf8) {
    return encoding::sjis_to_charset(encoding::sjis_from_utf8(utf8), c.charset);
  };
  const Finished r = run(in("２\n*\n１\n"), {"LC_ALL=" + c.locale});
  EXPECT_EQ(r.out, in(kFirstScreen + pass("２") + kQuitLine + "２\n"));
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, Encoding,
    testing::Values(EncodingCase{"Utf8", "C.UTF-8", encoding::Charset::Utf8},
                    EncodingCase{"EucJp", "ja_JP.eucJP", encoding::Charset::EucJp},
                    EncodingCase{"ShiftJis", "ja_JP.SJIS", encoding::Charset::ShiftJis}),
    case_name);

// As `squaring-aid | head -3`: the program ends at once by SIGPIPE, saying nothing, however
// much input is still to come.
TEST(ClosedOutput, EndsAtOnceWithoutAMessage) {
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "5\n*\n9\n";
  const auto start = std::chrono::steady_clock::now();
  const Finished r = run(input, {"LC_ALL=C.UTF-8"}, {}, Stdin::Pipe, 3);
  EXPECT_EQ(r.status, 128 + SIGPIPE);
  EXPECT_EQ(r.err, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

struct StdinCase {
  const char* name;
  Stdin stdin_kind;
  std::string message;
};

class UnreadableInput : public testing::TestWithParam<StdinCase> {};

TEST_P(UnreadableInput, OneLineAndStatusOne) {
  const Finished r = run("", {"LC_ALL=C.UTF-8"}, {}, GetParam().stdin_kind);
  EXPECT_EQ(r.err, "squaring-aid: " + GetParam().message + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableInput,
                         testing::Values(StdinCase{"Closed", Stdin::Closed,
                                                   "standard input is closed"},
                                         StdinCase{"WriteOnly", Stdin::WriteOnly,
                                                   "standard input is not open for reading"}),
                         case_name);

// The squares of every pass from a pipe against GMP's: random numbers of each length up to the
// limit, with and without a point, each on a run of its own between "*" and "9".
TEST(Differential, PipedSquaresEqualGmps) {
  const char* seed_env = std::getenv("SQUARING_SEED");
  const unsigned seed = seed_env != nullptr
                            ? static_cast<unsigned>(std::strtoul(seed_env, nullptr, 10))
                            : std::random_device{}();
  std::mt19937 rng(seed);
  constexpr int kPerLength = 50;
  std::vector<std::string> numbers;
  for (int length = 1; length <= 39; ++length) {
    for (const bool point : {false, true}) {
      for (int i = 0; i < kPerLength; ++i) {
        std::string n;
        for (int k = 0; k < length; ++k) n += static_cast<char>('0' + rng() % 10);
        if (point) n[rng() % static_cast<unsigned>(length)] = '.';
        numbers.push_back(n);
      }
    }
  }
  std::string input;
  std::string expected = kFirstScreen;
  for (const std::string& n : numbers) {
    input += n + "\n*\n9\n";
    expected += pass(n);
    expected += kQuitLine;
    expected += kFirstScreen;
  }
  std::printf("seed %u (SQUARING_SEED=%u repeats it), %zu numbers, %zu squares\n", seed, seed,
              numbers.size(), numbers.size() * 10);
  const Finished r = run(input);
  EXPECT_EQ(r.status, 0);
  // Line by line, for a failure to name the number.
  std::istringstream got(r.out);
  std::istringstream want(expected);
  std::string g;
  std::string w;
  int line = 0;
  while (std::getline(want, w)) {
    ++line;
    ASSERT_TRUE(std::getline(got, g)) << "output ends at line " << line << "; seed " << seed;
    ASSERT_EQ(g, w) << "line " << line << "; seed " << seed;
  }
}

// Terminals that cannot draw the screen, and --plain on one that can: line by line in the
// pane, after one line on standard error where it was not asked for.
struct TerminalCase {
  const char* name;
  std::string env;
  std::string args;
  std::string notice;  // the line on standard error, or "" for none
};

class OnATerminal : public testing::TestWithParam<TerminalCase> {};

TEST_P(OnATerminal, WorksLineByLine) {
  const TerminalCase& c = GetParam();
  e2e::Options options;
  options.rows = 60;
  options.cols = 120;  // the notice on one row
  options.env = c.env;
  options.redirect = c.args;
  e2e::Tmux t(options);
  int row = 0;
  if (!c.notice.empty()) {
    ASSERT_TRUE(t.wait_for_row(row++, "squaring-aid: " + c.notice));
  }
  ASSERT_TRUE(t.wait_for_row(row++, trimmed(kPrompt)));
  ASSERT_TRUE(t.wait_for_row(row++, trimmed(kHint)));
  t.enter("1.");
  ++row;  // the line as the terminal echoes it
  constexpr int kPassLines = 23;
  ASSERT_TRUE(t.wait_for_row(row + kPassLines - 1, reference_rows("1.", 9).result));
  const e2e::Screen s = t.screen();
  std::string shown;
  for (int i = row; i < row + kPassLines; ++i) shown += s[static_cast<std::size_t>(i)] + "\n";
  EXPECT_EQ(shown, pass("1."));
  t.enter("*");
  ASSERT_TRUE(t.wait_for_row(row + kPassLines + 1, trimmed(kQuit)));
  t.enter("1");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_EQ(t.screen()[static_cast<std::size_t>(row + kPassLines + 3)], "1.");
  EXPECT_FALSE(t.alternate_screen_on());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnATerminal,
    testing::Values(
        TerminalCase{"TermDumb", "TERM=dumb LC_ALL=C.UTF-8", "",
                     "terminal type 'dumb' cannot move the cursor; line by line"},
        TerminalCase{"TermUnknown", "TERM=no-such-terminal LC_ALL=C.UTF-8", "",
                     "terminal type 'no-such-terminal' is unknown or cannot be used; line by line"},
        TerminalCase{"TermUnset", "-u TERM LC_ALL=C.UTF-8", "",
                     "TERM is not set, so the terminal type is unknown; line by line"},
        TerminalCase{"PlainAsked", "LC_ALL=C.UTF-8", "--plain", ""}),
    case_name);

struct ColourCase {
  const char* name;
  std::string env;
  bool coloured;
};

class PlainColours : public testing::TestWithParam<ColourCase> {};

// The squares in the highlight where the terminal has colours, and not with NO_COLOR.
TEST_P(PlainColours, HighlightOnlyWhereAsked) {
  e2e::Options options;
  options.rows = 60;
  options.env = GetParam().env;
  options.redirect = "--plain";
  e2e::Tmux t(options);
  ASSERT_TRUE(t.wait_for_row(0, trimmed(kPrompt)));
  ASSERT_TRUE(t.wait_for_row(1, trimmed(kHint)));
  t.start_recording();
  t.enter("2");
  ASSERT_TRUE(t.wait_for_row(25, "8.41"));
  const std::string got = t.recorded();
  EXPECT_EQ(got.find("\x1b[") != std::string::npos, GetParam().coloured) << got;
  EXPECT_EQ(e2e::count_bells(got), 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainColours,
                         testing::Values(ColourCase{"Colours", "LC_ALL=C.UTF-8", true},
                                         ColourCase{"NoColor", "NO_COLOR=1 LC_ALL=C.UTF-8", false}),
                         case_name);

}  // namespace
