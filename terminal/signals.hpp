// The signals the terminal backend acts on, taken out of signal context through a pipe.
//
// A handler only writes the signal's number to a pipe, which the wait for a key polls beside
// the terminal, so that no signal is lost between a look at the keys and the wait that follows.
// The backend then acts on each in its own time, outside signal context: a resize, a
// continue after a stop, or one of the signals whose default action ends the process, which
// ends it by that same signal once the terminal is restored. An ending signal that was ignored
// when the program started stays ignored, as nohup and a shell's background jobs expect.
//
// Ctrl-Z (SIGTSTP) is taken the same way, so that the terminal is given back before the
// process stops; one ignored at start stays ignored. A fault of the program's own (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, or an abort) cannot wait for the pipe: the handler restores the
// terminal itself, through the function given to on_fault, then lets the fault take its course.
// The handlers run on a stack of their own, so that a stack overflow restores it too.
#pragma once

#include <string>

namespace textscreen::signals {

// The signals that came since the last look.
struct Caught {
  bool resized = false;    // SIGWINCH
  bool continued = false;  // SIGCONT: the process was stopped, and another may have had the
                           // terminal meanwhile
  bool stop = false;       // SIGTSTP: the user asked for the process to stop
  int ending = 0;          // the first signal that ends the process, 0 when none came
};

// The handlers of faults, and every other signal to be handled blocked: enough for
// the terminal to be taken over and the first screen written, since a signal sent meanwhile
// waits for install() and then comes to its handler, which gives the terminal back. False,
// with the reason in error, when the pipe or one of the handlers cannot be set up.
bool prepare(std::string& error);
// The pipe and the handlers of the rest, after prepare() if it has not been called, and their
// signals unblocked; false, with the reason in error, when one cannot be set up.
bool install(std::string& error);
// Whether sig has the program's handler: false before its handler goes in, and for an ending signal
// that was ignored at the start.
bool handled(int sig);
// The pipe's end to poll for signals; -1, which poll() passes over, before install().
int pipe_fd();
// What came since the last call.
Caught take();
// Lets output go on that Ctrl-S stopped, which would block restoring the terminal for ever.
// Safe in a signal handler.
void resume_output();
// Stops the process as SIGTSTP would have; returns once it is continued.
void stop();
// What a fault calls before the process ends by it; it must be safe in a signal handler.
void on_fault(void (*restore)());
// Ends the process by sig as its default action would; for after the terminal is restored.
[[noreturn]] void end_by(int sig);

}  // namespace textscreen::signals
