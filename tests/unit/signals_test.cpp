// The signal handlers, each in a child process of its own so that the tests' own signals stay
// as they were.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "terminal/signals.hpp"

namespace {

void install() {
  std::string error;
  if (!textscreen::signals::install(error)) std::abort();
}

// A handler that returned from a fault of the program's own would meet it again for ever; the
// alarm ends the child then, and fails the test.
bool killed_by_the_fault(int status) { return WIFSIGNALED(status) && WTERMSIG(status) != SIGALRM; }

TEST(SignalsDeathTest, AFaultOfTheProgramsOwnStillEndsIt) {
  EXPECT_EXIT(
      {
        install();
        signal(SIGALRM, SIG_DFL);
        alarm(5);
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
      },
      killed_by_the_fault, "");
}

TEST(SignalsDeathTest, SignalsSentAreTakenOutOfTheHandler) {
  EXPECT_EXIT(
      {
        signal(SIGUSR1, SIG_IGN);  // as left by whoever started the program
        install();
        raise(SIGWINCH);
        raise(SIGUSR1);
        raise(SIGSEGV);
        raise(SIGUSR2);
        const textscreen::signals::Caught caught = textscreen::signals::take();
        std::exit(caught.resized && !caught.continued && caught.ending == SIGSEGV ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Every signal whose default action ends a process, as Linux has them, written out here rather
// than taken from the program: a signal its list leaves out would leave the terminal as the
// program had set it, with echo off.
std::vector<std::pair<std::string, int>> ending_signals() {
  std::vector<std::pair<std::string, int>> list = {
      {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},   {"SIGQUIT", SIGQUIT},
      {"SIGILL", SIGILL},   {"SIGTRAP", SIGTRAP}, {"SIGABRT", SIGABRT},
      {"SIGBUS", SIGBUS},   {"SIGFPE", SIGFPE},   {"SIGUSR1", SIGUSR1},
      {"SIGSEGV", SIGSEGV}, {"SIGUSR2", SIGUSR2}, {"SIGPIPE", SIGPIPE},
      {"SIGALRM", SIGALRM}, {"SIGTERM", SIGTERM}, {"SIGSTKFLT", SIGSTKFLT},
      {"SIGXCPU", SIGXCPU}, {"SIGXFSZ", SIGXFSZ}, {"SIGVTALRM", SIGVTALRM},
      {"SIGPROF", SIGPROF}, {"SIGIO", SIGIO},     {"SIGPWR", SIGPWR},
      {"SIGSYS", SIGSYS}};
  // The real-time signals that glibc leaves to programs; the two below SIGRTMIN it keeps.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    list.emplace_back(sig == SIGRTMAX ? "SIGRTMAX" : "SIGRTMIN+" + std::to_string(sig - SIGRTMIN),
                      sig);
  return list;
}

// A real-time signal that the system keeps for itself, as valgrind keeps the last one: no
// handler can be set for it, so it cannot reach the program either.
bool kept_by_the_system(int sig) {
  struct sigaction probe {};
  probe.sa_handler = SIG_IGN;
  return sig >= SIGRTMIN && sigaction(sig, &probe, nullptr) != 0 && errno == EINVAL;
}

// In a child: sets every signal of the list to its default, so that none is ignored as
// whoever ran the tests may have left it, installs the handlers, then sends each signal and
// looks for it where the program takes it. Says on standard error which signals failed.
int check_every_ending_signal() {
  const auto list = ending_signals();
  for (const auto& [name, sig] : list) signal(sig, SIG_DFL);
  install();
  struct sigaction winch {};  // the program's handler, as it set it for a resize
  sigaction(SIGWINCH, nullptr, &winch);
  if ((winch.sa_flags & SA_SIGINFO) == 0) return 2;
  std::string failed;
  for (const auto& [name, sig] : list) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    if ((now.sa_flags & SA_SIGINFO) == 0 || now.sa_sigaction != winch.sa_sigaction) {
      if (!kept_by_the_system(sig)) failed += " " + name + " (no handler)";
      continue;
    }
    // As another process sends it: raise() would look like the program's own abort(), which
    // is a fault and not a request to end.
    kill(getpid(), sig);
    if (textscreen::signals::take().ending != sig) failed += " " + name + " (not taken)";
  }
  if (!failed.empty()) std::fprintf(stderr, "failed:%s\n", failed.c_str());
  return failed.empty() ? 0 : 1;
}

TEST(SignalsDeathTest, EveryEndingSignalReachesTheProgram) {
  EXPECT_EXIT(std::exit(check_every_ending_signal()), testing::ExitedWithCode(0), "");
}

// A storm of resizes fills the pipe; a TERM sent then must still be seen.
TEST(SignalsDeathTest, AnEndingSignalIsKeptWhenThePipeIsFull) {
  EXPECT_EXIT(
      {
        install();
        for (int i = 0; i < 100000; ++i) raise(SIGWINCH);  // more bytes than any pipe holds
        raise(SIGTERM);
        const textscreen::signals::Caught caught = textscreen::signals::take();
        std::exit(caught.resized && caught.ending == SIGTERM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Between prepare() and install() the terminal may already be the program's: a signal sent
// then must wait for the handlers, not end the program with the terminal left as it was set;
// a fault must still give the terminal back at once.
TEST(SignalsDeathTest, ASignalBeforeTheHandlersWaitsForThem) {
  EXPECT_EXIT(
      {
        for (int sig : {SIGINT, SIGTERM, SIGWINCH, SIGUSR1}) signal(sig, SIG_DFL);
        std::string error;
        if (!textscreen::signals::prepare(error)) std::abort();
        kill(getpid(), SIGWINCH);
        kill(getpid(), SIGTERM);  // would end the child here if it were not held back
        const bool held = textscreen::signals::take().ending == 0;
        install();
        const textscreen::signals::Caught caught = textscreen::signals::take();
        std::exit(held && caught.resized && caught.ending == SIGTERM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

void say_restored() {
  constexpr char kRestored[] = "restored\n";
  ssize_t ignored = write(STDERR_FILENO, kRestored, sizeof kRestored - 1);
  (void)ignored;
}

TEST(SignalsDeathTest, AFaultBeforeTheOtherHandlersStillRestores) {
  EXPECT_EXIT(
      {
        std::string error;
        if (!textscreen::signals::prepare(error)) std::abort();
        textscreen::signals::on_fault(say_restored);
        signal(SIGALRM, SIG_DFL);
        alarm(5);
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
      },
      killed_by_the_fault, "restored");
}

// Started with the signals it handles blocked, as a careless parent may leave them.
TEST(SignalsDeathTest, SignalsBlockedAtTheStartAreUnblocked) {
  EXPECT_EXIT(
      {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        install();
        raise(SIGWINCH);
        raise(SIGINT);
        const textscreen::signals::Caught caught = textscreen::signals::take();
        sigset_t now;
        sigprocmask(SIG_BLOCK, nullptr, &now);
        const bool unblocked = sigismember(&now, SIGTERM) == 0 && sigismember(&now, SIGHUP) == 0;
        std::exit(caught.resized && caught.ending == SIGINT && unblocked ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
