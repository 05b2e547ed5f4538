#include "terminal/signals.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace textscreen::signals {
namespace {

// Written by the handlers, read by take(): one byte a signal, its number. The byte wakes the
// wait for a key; the flags keep what came, since a pipe filled by a storm of resizes would
// drop the byte of a TERM sent after them.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught[NSIG] = {};
volatile std::sig_atomic_t g_any = 0;  // some flag has been set since take() last looked
// Which signals have our handler, written before any of them is unblocked.
std::array<bool, NSIG> g_handled{};
// What each fault signal did before ours was installed: the default, or a sanitizer's report.
std::array<struct sigaction, NSIG> g_previous{};
// What gives the terminal back when the program faults; null until there is one to give back.
void (*volatile g_fault_restore)() = nullptr;
// The stack the handlers run on: a stack overflow faults with no room left on the program's
// own, where the handler could not even start.
constexpr std::size_t kHandlerStack = std::size_t{64} * 1024;
alignas(16) std::array<unsigned char, kHandlerStack> g_handler_stack{};

// Every signal whose default action ends the process.
std::vector<int> ending_signals() {
  std::vector<int> list = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
                           SIGFPE,  SIGSEGV, SIGUSR1, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,
                           SIGXCPU, SIGXFSZ, SIGIO,   SIGSYS,  SIGVTALRM, SIGPROF};
#ifdef SIGSTKFLT
  list.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  list.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) list.push_back(sig);
#endif
  return list;
}

// Whether the signal is the program's own failure rather than one sent to it: an instruction
// that faulted, or abort() (an assertion), which the process raises on itself.
bool is_own_fault(int sig, const siginfo_t* info) {
  if (sig == SIGILL || sig == SIGBUS || sig == SIGFPE || sig == SIGSEGV) return info->si_code > 0;
  return sig == SIGABRT && info->si_code == SI_TKILL && info->si_pid == getpid();
}

extern "C" void on_signal(int sig, siginfo_t* info, void* /*context*/) {
  const int saved = errno;
  if (is_own_fault(sig, info)) {
    // Nothing here can mend it, but the terminal is given back first. Whoever had the signal
    // before takes it when the instruction runs again and faults again, or when abort()
    // raises it again.
    if (auto* restore = g_fault_restore) restore();
    sigaction(sig, &g_previous[static_cast<std::size_t>(sig)], nullptr);
  } else {
    // A write may be blocked right now by a Ctrl-S.
    if (sig != SIGWINCH && sig != SIGCONT) resume_output();
    g_caught[sig] = 1;
    g_any = 1;
    const auto byte = static_cast<unsigned char>(sig);
    ssize_t ignored = write(g_pipe[1], &byte, 1);  // a full pipe has enough in it already
    (void)ignored;
  }
  errno = saved;
}

bool is_real_time(int sig) {
#ifdef SIGRTMIN
  return sig >= SIGRTMIN && sig <= SIGRTMAX;
#else
  (void)sig;
  return false;
#endif
}

bool ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Our handler for sig, in one call that also gives what it had. One that is to stay ignored
// gets that back at once; the signals are blocked meanwhile, and one that came then is
// dropped with the ignoring, as it would have been.
bool handle(int sig, bool keep_ignored, std::string& error) {
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  // No SA_RESTART, so that a wait ends at once.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  if (sigaction(sig, &action, &previous) != 0) {
    // A real-time signal that the system keeps for itself (as valgrind keeps the last one)
    // cannot reach the program at all, so there is nothing to restore the terminal for.
    if (errno == EINVAL && is_real_time(sig)) return true;
    error =
        std::string("cannot handle signal ") + std::to_string(sig) + ": " + std::strerror(errno);
    return false;
  }
  if (keep_ignored && ignored(previous)) {
    if (sigaction(sig, &previous, nullptr) == 0) return true;
    error = std::string("cannot leave signal ") + std::to_string(sig) +
            " ignored: " + std::strerror(errno);
    return false;
  }
  g_previous[static_cast<std::size_t>(sig)] = previous;
  g_handled[static_cast<std::size_t>(sig)] = true;
  return true;
}

bool set_mask(int how, const sigset_t& set, sigset_t* before, std::string& error) {
  if (sigprocmask(how, &set, before) == 0) return true;
  error = std::string("cannot set the signal mask: ") + std::strerror(errno);
  return false;
}

// The signals a fault of the program's own raises. They get their handlers first: one of them
// blocked would not wait, but end the process at once, the terminal still in the program's mode.
constexpr std::array<int, 5> kFaults = {SIGILL, SIGBUS, SIGFPE, SIGSEGV, SIGABRT};

bool is_fault(int sig) { return std::find(kFaults.begin(), kFaults.end(), sig) != kFaults.end(); }

// Every other signal to be handled.
sigset_t not_faults() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : ending_signals())
    if (!is_fault(sig)) sigaddset(&set, sig);
  for (int sig : {SIGWINCH, SIGCONT, SIGTSTP}) sigaddset(&set, sig);
  return set;
}

bool g_prepared = false;
bool g_installed = false;
// The mask as it was before prepare(), to which install() returns less the handled signals,
// whatever it held: a mask inherited with some of them blocked would keep resizes, Ctrl-C and
// TERM from ever reaching the program.
sigset_t g_mask_before;

}  // namespace

bool prepare(std::string& error) {
  if (g_prepared) return true;
  stack_t stack{};
  stack.ss_sp = g_handler_stack.data();
  stack.ss_size = g_handler_stack.size();
  if (sigaltstack(&stack, nullptr) != 0) {
    error = std::string("cannot give the signal handlers a stack: ") + std::strerror(errno);
    return false;
  }
  // The faults too while their handlers go in, so that one sent between the two calls that
  // leave an ignored one ignored is dropped with the ignoring.
  sigset_t all = not_faults();
  for (int sig : kFaults) sigaddset(&all, sig);
  if (!set_mask(SIG_BLOCK, all, &g_mask_before, error)) return false;
  bool ok = true;
  for (std::size_t i = 0; i < kFaults.size() && ok; ++i) ok = handle(kFaults[i], true, error);
  sigset_t mask = g_mask_before;
  for (int sig : kFaults)
    if (g_handled[static_cast<std::size_t>(sig)]) sigdelset(&mask, sig);
  sigset_t rest = not_faults();
  for (int sig = 1; sig < NSIG; ++sig)
    if (sigismember(&rest, sig) == 1) sigaddset(&mask, sig);
  if (!set_mask(SIG_SETMASK, mask, nullptr, error) || !ok) return false;
  g_prepared = true;
  return true;
}

bool install(std::string& error) {
  if (g_installed) return true;
  if (!prepare(error)) return false;
  // Only now: no signal but a fault's can come before, and a fault needs no pipe.
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (int sig : ending_signals())
    if (ok && !is_fault(sig)) ok = handle(sig, true, error);
  ok = ok && handle(SIGWINCH, false, error) && handle(SIGCONT, false, error) &&
       handle(SIGTSTP, true, error);
  sigset_t mask = g_mask_before;
  for (int sig = 1; sig < NSIG; ++sig)
    if (g_handled[static_cast<std::size_t>(sig)]) sigdelset(&mask, sig);
  if (!set_mask(SIG_SETMASK, mask, nullptr, error) || !ok) return false;
  g_installed = true;
  return true;
}

bool handled(int sig) { return sig > 0 && sig < NSIG && g_handled[static_cast<std::size_t>(sig)]; }

int pipe_fd() { return g_pipe[0]; }

Caught take() {
  Caught caught;
  if (g_any == 0) return caught;  // the common case, with keys typed ahead: no system call
  g_any = 0;
  // The bytes say which ending signal came first; the flags, what came at all.
  std::array<unsigned char, 64> bytes{};
  ssize_t n = 0;
  while ((n = read(g_pipe[0], bytes.data(), bytes.size())) > 0)
    for (ssize_t i = 0; i < n && caught.ending == 0; ++i) {
      const unsigned char sig = bytes[static_cast<std::size_t>(i)];
      if (sig != SIGWINCH && sig != SIGCONT && sig != SIGTSTP) caught.ending = sig;
    }
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_caught[sig] == 0) continue;
    g_caught[sig] = 0;
    if (sig == SIGWINCH) {
      caught.resized = true;
    } else if (sig == SIGCONT) {
      caught.continued = true;
    } else if (sig == SIGTSTP) {
      caught.stop = true;
    } else if (caught.ending == 0) {
      caught.ending = sig;
    }
  }
  return caught;
}

void resume_output() {
  // TCOON alone restarts only output that TCOOFF stopped; after a TCOOFF it restarts output
  // however it was stopped.
  tcflow(STDOUT_FILENO, TCOOFF);
  tcflow(STDOUT_FILENO, TCOON);
}

void stop() {
  struct sigaction ours {};
  sigaction(SIGTSTP, nullptr, &ours);
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

void on_fault(void (*restore)()) { g_fault_restore = restore; }

void end_by(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  std::_Exit(128 + sig);  // not reached: the default action of every ending signal ends us
}

}  // namespace textscreen::signals
