// Programs started on a pseudo terminal of 80x24, as a terminal emulator starts them, and
// what they write read back with a deadline, for the benchmarks that time or count it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int fd = -1;  // the terminal's side of the pty: what the program writes, where keys go
};

// Starts argv[0] with the rest as its arguments on a new pty, with a UTF-8 locale and the
// terminal type given. With a stdin_path, standard input is that file instead of the terminal.
Child spawn(const std::vector<std::string>& argv, const std::string& stdin_path = "",
            const char* term = "xterm-256color");
// Ends the program and reaps it.
void finish(Child& c);
// Waits for the program to end by itself; what it wrote meanwhile.
std::string drain_until_exit(Child& c);

// Writes bytes as keys. With `echoed`, what the program writes meanwhile is read into it, so
// that a program answering each key (a bell for each refused one, say) cannot fill the pty
// the other way while this waits for it to take the rest.
void send(const Child& c, const std::string& bytes, std::string* echoed = nullptr);
// Reads into out until done(out) holds, then on until nothing has come for quiet_ms. False
// when ten seconds pass first or the program ends.
bool read_until(const Child& c, std::string& out,
                const std::function<bool(const std::string&)>& done, int quiet_ms = 0);
bool read_until(const Child& c, std::string& out, const std::string& want, int quiet_ms = 0);

double median(std::vector<double> v);
double milliseconds_since(Clock::time_point start);

}  // namespace bench
