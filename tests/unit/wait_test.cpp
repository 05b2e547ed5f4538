// The writes to the terminal and the signal pipe: a signal already waiting when a write
// begins is taken before any byte goes out, so that a signal that ends the program ends it
// even while the terminal takes nothing.
#include "terminal/wait.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct Pipe {
  std::array<int, 2> fd{-1, -1};
  Pipe() { EXPECT_EQ(pipe(fd.data()), 0); }
  ~Pipe() {
    close(fd[0]);
    close(fd[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int waiting() const {
    int n = 0;
    ioctl(fd[0], FIONREAD, &n);
    return n;
  }
};

TEST(WriteAll, TakesASignalAlreadyWaitingBeforeWriting) {
  Pipe out;
  Pipe signals;
  ASSERT_EQ(write(signals.fd[1], "\x0f", 1), 1);
  int calls = 0;
  int written_before = -1;
  textscreen::write_all("update", out.fd[1], signals.fd[0], [&] {
    ++calls;
    written_before = out.waiting();
    char byte = 0;
    EXPECT_EQ(read(signals.fd[0], &byte, 1), 1);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(written_before, 0);
  std::string got(6, '\0');
  ASSERT_EQ(read(out.fd[0], got.data(), got.size()), 6);
  EXPECT_EQ(got, "update");
}

TEST(WaitForInput, SaysWhatEndedTheWait) {
  Pipe in;
  Pipe signals;
  EXPECT_EQ(textscreen::wait_for_input(in.fd[0], signals.fd[0], 0).what,
            textscreen::Waited::TimedOut);
  ASSERT_EQ(write(signals.fd[1], "\x0f", 1), 1);
  const auto signalled = textscreen::wait_for_input(in.fd[0], signals.fd[0], 0);
  EXPECT_EQ(signalled.what, textscreen::Waited::Signal);
  EXPECT_TRUE(signalled.signalled);
  ASSERT_EQ(write(in.fd[1], "1", 1), 1);
  EXPECT_EQ(textscreen::wait_for_input(in.fd[0], signals.fd[0], 0).what, textscreen::Waited::Input);
  close(in.fd[1]);
  in.fd[1] = -1;
  char byte = 0;
  ASSERT_EQ(read(in.fd[0], &byte, 1), 1);
  const auto closed = textscreen::wait_for_input(in.fd[0], signals.fd[0], 0);
  EXPECT_EQ(closed.what, textscreen::Waited::Closed);
  EXPECT_TRUE(closed.hung_up);
}

}  // namespace
