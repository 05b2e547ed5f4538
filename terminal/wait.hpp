// Waiting on the terminal and on the signal pipe together, for keys and for the terminal to
// take output alike, so that a signal or a hangup is seen at once, whenever it comes.
#pragma once

#include <functional>
#include <string_view>

namespace textscreen {

// What a wait for input ended with.
enum class Waited { Input, Signal, TimedOut, Closed };

struct WaitResult {
  Waited what = Waited::TimedOut;
  bool signalled = false;  // the signal pipe has something in it, or a signal broke the wait
  bool hung_up = false;    // the terminal has hung up
};

// Waits until in_fd has bytes or signal_fd has a signal; timeout_ms < 0 waits for ever.
WaitResult wait_for_input(int in_fd, int signal_fd, int timeout_ms);

// Writes bytes to out_fd, unless the terminal takes no more (it has gone, or fails). Whenever
// signal_fd has something in it, before and between the writes, on_signal is called first, so
// that a signal that ends the program ends it while the terminal takes nothing.
void write_all(std::string_view bytes, int out_fd, int signal_fd,
               const std::function<void()>& on_signal);

}  // namespace textscreen
