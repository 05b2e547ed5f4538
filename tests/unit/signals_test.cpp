// The signal handlers, each in a child process of its own so that the tests' own signals stay
// as they were.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "terminal/signals.hpp"

namespace {

void install() {
  std::string error;
  if (!textscreen::signals::install(error)) std::abort();
}

// A handler that returned from a fault of the program's own would meet it again for ever; the
// alarm ends the child then, and fails the test.
TEST(SignalsDeathTest, AFaultOfTheProgramsOwnStillEndsIt) {
  const auto killed_by_the_fault = [](int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) != SIGALRM;
  };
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
