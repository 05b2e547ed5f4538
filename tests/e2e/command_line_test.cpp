// The command line, answered without a terminal: standard input from /dev/null, standard
// output and error into files, as in a pipe or a script.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux.hpp"
#include "tests/support/named_cases.hpp"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A file of this test process's own: ctest runs the cases side by side.
std::string scratch(const std::string& name) {
  return testing::TempDir() + "command_line_" + std::to_string(getpid()) + "_" + name;
}

// Runs the program with args; its standard output goes to stdout_path.
Outcome run(const std::vector<std::string>& args, const std::string& stdout_path) {
  const std::string err_path = scratch("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> words = {SQUARING_AID};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  Outcome r;
  if (posix_spawn(&pid, SQUARING_AID, &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = stdout_path == "/dev/full" ? "" : slurp(stdout_path);
  r.err = slurp(err_path);
  std::remove(err_path.c_str());
  if (stdout_path != "/dev/full") std::remove(stdout_path.c_str());
  return r;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out_starts;  // what standard output begins with
  std::string err;         // all of standard error
};

const std::string kUsageStart = "使い方: squaring-aid [--plain | --help | --version]\n";
const std::string kVersion = "squaring-aid " SQUARING_VERSION "\n";
const std::string kHint = "Try 'squaring-aid --help' for more information.\n";

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersWithoutATerminal) {
  const Case& c = GetParam();
  const Outcome r = run(c.args, scratch("out"));
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out.substr(0, c.out_starts.size()), c.out_starts);
  if (c.out_starts.empty()) {
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        Case{"Help", {"--help"}, 0, kUsageStart, ""}, Case{"H", {"-h"}, 0, kUsageStart, ""},
        Case{"HelpBeforeAnUnknownOne", {"--help", "--bogus"}, 0, kUsageStart, ""},
        Case{"Version", {"--version"}, 0, kVersion, ""}, Case{"V", {"-V"}, 0, kVersion, ""},
        Case{"UnknownLong", {"--bogus"}, 2, "", "squaring-aid: unknown option '--bogus'\n" + kHint},
        Case{"UnknownAfterPlain",
             {"--plain", "--bogus"},
             2,
             "",
             "squaring-aid: unknown option '--bogus'\n" + kHint},
        Case{"UnknownShort", {"-x"}, 2, "", "squaring-aid: unknown option '-x'\n" + kHint},
        Case{"NotAnOption", {"2"}, 2, "", "squaring-aid: unknown option '2'\n" + kHint},
        Case{"Empty", {""}, 2, "", "squaring-aid: unknown option ''\n" + kHint},
        Case{"UnknownBeforeHelp",
             {"--bogus", "--help"},
             2,
             "",
             "squaring-aid: unknown option '--bogus'\n" + kHint}),
    case_name);

// The usage is whole: both languages, the keys and where the manual is.
TEST(CommandLineHelp, TellsBothLanguagesTheKeysAndTheManual) {
  const Outcome r = run({"--help"}, scratch("out"));
  ASSERT_EQ(r.status, 0);
  for (const char* part :
       {"Usage: squaring-aid", "man squaring-aid", "man -L ja squaring-aid", "-, then Enter",
        "*, then Enter", "1 ends, 9 starts again", "- を入力して Enter", "* を入力して Enter",
        "F1 (or Ctrl-G)", "F1（または Ctrl-G）"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  EXPECT_EQ(r.out.back(), '\n');
  // Every line fits a terminal of 80 columns without wrapping: a kana or kanji takes two.
  std::size_t start = 0;
  for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = r.out.substr(start, end - start);
    EXPECT_LE(e2e::terminal_columns(line), 79U) << line;
  }
}

// An answer that could not be written is a failure, not a success.
TEST(CommandLineHelp, FullOutputIsStatusOne) {
  const Outcome r = run({"--help"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "squaring-aid: cannot write: No space left on device\n");
}

}  // namespace
