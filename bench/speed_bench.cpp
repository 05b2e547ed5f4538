// How long the user waits for the program, beside bc doing the same work.
//
// From Enter to the full table, for three numbers: steady, each typed as its last digit after
// the table of the rest, as a user goes on from one table to the next; and pasted, the whole
// number typed in one go with its Enter at an empty prompt. bc gets the same ten squares two
// ways: typed into a bc -q that runs on the pty as a user starts it (interactive, readline
// on), timed to the last square; and as a whole process with the squares on its standard
// input from a file, timed from exec to exit. Then from exec to the first screen, beside the
// interactive bc -q to its readline's first output, bc -q with standard input a file, and
// /bin/true. The rounds are interleaved, so that whatever else the machine does falls on all
// sides alike, and the medians are compared. Where valgrind is installed, the instructions of
// one pass as well.
//
// speed_bench [PROGRAM]: another build of the program can be measured in the same way.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"
#include "main/program.hpp"
#include "pty.hpp"
#include "screen/memory_backend.hpp"
#include "screen/screen.hpp"

namespace {

using bench::Child;
using bench::Clock;

constexpr int kRounds = 51;

struct Input {
  std::string label;
  std::string before;      // typed and entered first: the table the pass follows
  std::string digit;       // then this, and the pass is timed from its Enter
  std::string before_row;  // the start of the last row of the first table
  std::string last_row;    // and of the table the pass draws
  std::string bc_file;     // the same ten squares for bc, and quit
  std::string bc_lines;    // the ten squares as typed into a running bc; bc prints the last
                           // of them as the program's last row shows it
};

std::string last_row_of(const std::string& typed) {
  textscreen::MemoryBackend keys(typed);
  textscreen::Screen screen(keys);
  squaring::Program program;
  squaring::run(program, screen);
  return screen.canvas().row_text(textscreen::kRows - 1).substr(0, 60);
}

// The ten squares of a pass, a line each, for bc.
std::string bc_squares(const std::string& number) {
  std::string lines;
  const bool point = number.find('.') != std::string::npos;
  for (char d = '0'; d <= '9'; ++d) {
    const std::string candidate = number + (point ? "" : ".") + d;
    lines += candidate + "*" + candidate + "\n";
  }
  return lines;
}

std::string bc_program(const std::string& number, const std::string& dir,
                       const std::string& label) {
  const std::string path = dir + "/" + label + ".bc";
  std::ofstream(path) << "scale=100\n" << bc_squares(number) << "quit\n";
  return path;
}

Input input(const std::string& label, const std::string& number, const std::string& dir) {
  Input in;
  in.label = label;
  in.before = number.substr(0, number.size() - 1);
  in.digit = number.substr(number.size() - 1);
  in.before_row = last_row_of(in.before + "\r");
  in.last_row = last_row_of(in.before + "\r" + in.digit + "\r");
  in.bc_file = bc_program(number, dir, label);
  in.bc_lines = bc_squares(number);
  return in;
}

// Ten bells, and after the tenth the last row of the table.
std::function<bool(const std::string&)> table_shown(const std::string& last_row) {
  return [&last_row](const std::string& out) {
    std::size_t at = 0;
    for (int bells = 0; bells < 10; ++bells) {
      at = out.find('\a', at);
      if (at == std::string::npos) return false;
      ++at;
    }
    return out.find(last_row, at) != std::string::npos;
  };
}

void fail(const char* what) {
  std::fprintf(stderr, "speed_bench: %s\n", what);
  std::exit(1);
}

// What comes before a steady pass: the number less its last digit entered, to its table,
// then that digit typed, to its echo.
void type_before_last(const Child& c, const Input& in) {
  std::string out;
  bench::send(c, in.before + "\r");
  if (!bench::read_until(c, out, table_shown(in.before_row), 20))
    fail("no table for the first number");
  out.clear();
  bench::send(c, in.digit);
  if (!bench::read_until(c, out, in.digit, 20)) fail("the digit was not echoed");
}

// One pass of the program that runs for the whole benchmark, timed from the Enter to the full
// table: steady, after type_before_last, or pasted, the whole number and Enter in one go at an
// empty prompt. Started over after. With `sent`, what the program sent for the pass is kept.
double our_pass(const Child& c, const Input& in, bool pasted, std::string* sent = nullptr) {
  if (!pasted) type_before_last(c, in);
  std::string out;
  const auto start = Clock::now();
  bench::send(c, pasted ? in.before + in.digit + "\r" : "\r");
  if (!bench::read_until(c, out, table_shown(in.last_row))) fail("the table did not appear");
  const double ms = bench::milliseconds_since(start);
  if (sent != nullptr) *sent = out;
  out.clear();
  // Starting over changes only the rows below the prompt, so what comes back says little;
  // the screen is settled once the output has paused.
  bench::send(c, "*\r9");
  if (!bench::read_until(
          c, out, [](const std::string& s) { return !s.empty(); }, 20))
    fail("nothing shown on starting over");
  return ms;
}

// The same Enter to a program that only answers it with the bytes of the pass.
double floor_pass(const Child& floor, const Input& in) {
  std::string out;
  const auto start = Clock::now();
  bench::send(floor, "\r");
  if (!bench::read_until(floor, out, table_shown(in.last_row))) fail("no answer from pass_floor");
  return bench::milliseconds_since(start);
}

// The ten squares typed into the running bc, timed to the last of them and the prompt after.
double bc_pass(const Child& bc, const Input& in) {
  std::string out;
  const auto start = Clock::now();
  bench::send(bc, in.bc_lines);
  const std::string& last = in.last_row;
  if (!bench::read_until(bc, out, [&last](const std::string& s) {
        const std::size_t at = s.rfind(last);
        return at != std::string::npos && s.find("\x1b[?2004h", at) != std::string::npos;
      }))
    fail("bc did not print the last square");
  return bench::milliseconds_since(start);
}

// From exec to the first output that `shown` accepts, for a program started on the pty as a
// user starts it: ours to its first screen, bc -q to its readline's first output.
double startup(const std::vector<std::string>& argv,
               const std::function<bool(const std::string&)>& shown) {
  const auto start = Clock::now();
  Child c = bench::spawn(argv);
  std::string out;
  if (!bench::read_until(c, out, shown)) fail(("nothing shown by " + argv[0]).c_str());
  const double ms = bench::milliseconds_since(start);
  bench::finish(c);
  return ms;
}

// The time from exec to exit; what the process wrote must hold `expected`.
double whole_process(const std::vector<std::string>& argv, const std::string& stdin_path,
                     const std::string& expected = "") {
  const auto start = Clock::now();
  Child c = bench::spawn(argv, stdin_path);
  const std::string out = bench::drain_until_exit(c);
  const double ms = bench::milliseconds_since(start);
  if (out.find(expected) == std::string::npos)
    fail(("no " + expected + " from " + argv[0]).c_str());
  return ms;
}

bool on_path(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

// Instructions the program executes under callgrind for the given keys, up to its end.
long long instructions(const std::string& program, const std::string& prompt,
                       const std::vector<std::string>& keys, const std::string& dir) {
  const std::string log = dir + "/callgrind.log";
  Child c = bench::spawn({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                          "--log-file=" + log, program});
  std::string out;
  if (!bench::read_until(c, out, prompt, 50)) {
    bench::drain_until_exit(c);
    fail(("the program does not start under valgrind; it said: " + out).c_str());
  }
  for (const std::string& k : keys) {
    out.clear();
    bench::send(c, k);
    bench::read_until(
        c, out, [](const std::string&) { return true; }, 300);
  }
  bench::send(c, "*\r1");
  bench::drain_until_exit(c);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("Collected :");
    if (at != std::string::npos) return std::atoll(line.c_str() + at + 11);
  }
  fail("callgrind reported no count");
  return 0;
}

// A megabyte of one key pasted at an empty prompt, then what ends the line: the time from the
// first byte sent to the screen that follows, and the bells rung on the way.
struct Paste {
  double ms;
  long bells;
};

Paste paste(const std::string& program, const std::string& prompt, char key,
            const std::string& after, const std::string& shown) {
  Child c = bench::spawn({program});
  std::string out;
  if (!bench::read_until(c, out, prompt, 50)) fail("no first screen");
  out.clear();
  const auto start = Clock::now();
  bench::send(c, std::string(std::size_t{1} << 20, key) + after, &out);
  if (!bench::read_until(c, out, shown)) fail("nothing after the paste");
  const double ms = bench::milliseconds_since(start);
  bench::finish(c);
  return {ms, static_cast<long>(std::count(out.begin(), out.end(), '\a'))};
}

// The system calls of one pass under strace, from the read that brings its Enter to the wait
// for the next key, and how many of them are write()s.
struct Calls {
  int all = 0;
  int writes = 0;
};

Calls system_calls(const std::string& program, const std::string& prompt, const Input& in,
                   bool pasted, const std::string& dir) {
  const std::string log = dir + "/strace.log";
  Child c = bench::spawn({"strace", "-s", "256", "-o", log, program});
  std::string out;
  if (!bench::read_until(c, out, prompt, 50)) fail("the program does not start under strace");
  const std::string last = pasted ? in.before + in.digit + "\r" : "\r";
  if (!pasted) type_before_last(c, in);
  out.clear();
  bench::send(c, last);
  if (!bench::read_until(c, out, table_shown(in.last_row), 50))
    fail("the table did not appear under strace");
  bench::send(c, "*\r1");
  bench::drain_until_exit(c);
  std::ifstream in_log(log);
  // strace shows the bytes read as a C string: CR as \r.
  std::string shown_read = "read(0, \"" + last.substr(0, last.size() - 1) + "\\r\"";
  Calls calls;
  bool counting = false;
  for (std::string line; std::getline(in_log, line);) {
    if (!counting && line.rfind(shown_read, 0) == 0) counting = true;
    if (!counting) continue;
    ++calls.all;
    if (line.rfind("write(", 0) == 0) ++calls.writes;
    if (line.rfind("poll([{fd=0", 0) == 0 && line.find("], 2, -1)") != std::string::npos)
      return calls;
  }
  fail(counting ? "no wait for the next key after the pass under strace"
                : "the pass's Enter not found in strace's log");
  return calls;
}

// Every process of the benchmark, bc and the program alike, on the same two cores (the last
// two this one may use), so that where the scheduler puts them weighs on both sides the same;
// not with SPEED_BENCH_PIN=0, for a machine where others keep those cores busy.
void pin_to_two_cores() {
  const char* pin = std::getenv("SPEED_BENCH_PIN");
  if (pin != nullptr && std::string(pin) == "0") return;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  cpu_set_t two;
  CPU_ZERO(&two);
  int pinned = 0;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && pinned < 2; --cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++pinned;
    }
  if (pinned == 2 && sched_setaffinity(0, sizeof two, &two) == 0)
    std::printf("(all processes on two cores)\n");
}

// Ours beside the others, each with its ratio to them.
void print_row(const std::string& what, double ours,
               const std::vector<std::pair<const char*, double>>& others) {
  std::printf("  %-20s ours %6.3f ms", what.c_str(), ours);
  for (const auto& [name, ms] : others)
    std::printf("   %s %6.3f ms = %4.2f x", name, ms, ours / ms);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SQUARING_AID;
  if (!on_path("bc")) fail("bc is not installed; it is what the program is measured against");
  pin_to_two_cores();
  setenv("BC_LINE_LENGTH", "0", 1);  // squares on one line, as the program shows them
  char dir_template[] = "/tmp/speed-bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) fail("mkdtemp");
  const std::string dir = dir_template;
  const std::string prompt = encoding::sjis_to_utf8(squaring::prompt_text());
  const std::vector<Input> inputs = {
      input("2", "2", dir), input("1.41421356", "1.41421356", dir),
      input("39 digits", "314159265358979323846264338327950288419", dir)};
  const std::string quit_file = dir + "/quit.bc";
  std::ofstream(quit_file) << "quit\n";

  const std::size_t n = inputs.size();
  std::vector<std::vector<double>> steady(n);
  std::vector<std::vector<double>> pasted(n);
  std::vector<std::vector<double>> bc_typed(n);
  std::vector<std::vector<double>> bc_file(n);
  std::vector<std::vector<double>> floors(n);
  std::vector<Child> floor_children;
  std::vector<double> start_ours;
  std::vector<double> start_bc;
  std::vector<double> start_bc_file;
  std::vector<double> start_true;
  std::vector<double> start_floor;
  std::vector<double> start_floor_terminfo;
  Child c = bench::spawn({program});
  std::string out;
  if (!bench::read_until(c, out, prompt, 50)) fail("no first screen");
  Child bc = bench::spawn({"bc", "-q"});
  if (!bench::read_until(
          bc, out, [](const std::string& s) { return !s.empty(); }, 50))
    fail("no output from an interactive bc");
  bench::send(bc, "scale=100\n");
  bench::read_until(bc, out, "scale=100", 50);
  // Each floor answers with the bytes of the first steady pass of its number.
  for (std::size_t i = 0; i < n; ++i) {
    std::string sent;
    our_pass(c, inputs[i], false, &sent);
    const std::string path = dir + "/" + inputs[i].label + ".pass";
    std::ofstream(path, std::ios::binary) << sent;
    floor_children.push_back(bench::spawn({PASS_FLOOR, path}));
  }
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < n; ++i) {
      steady[i].push_back(our_pass(c, inputs[i], false));
      floors[i].push_back(floor_pass(floor_children[i], inputs[i]));
      pasted[i].push_back(our_pass(c, inputs[i], true));
      bc_typed[i].push_back(bc_pass(bc, inputs[i]));
      bc_file[i].push_back(whole_process({"bc", "-q"}, inputs[i].bc_file, inputs[i].last_row));
    }
    start_ours.push_back(startup({program}, [&prompt](const std::string& s) {
      return s.find(prompt) != std::string::npos;
    }));
    start_bc.push_back(startup({"bc", "-q"}, [](const std::string& s) { return !s.empty(); }));
    start_bc_file.push_back(whole_process({"bc", "-q"}, quit_file));
    start_true.push_back(whole_process({"/bin/true"}, "/dev/null"));
    const auto prompt_shown = [&prompt](const std::string& s) {
      return s.find(prompt) != std::string::npos;
    };
    start_floor.push_back(startup({START_FLOOR, prompt}, prompt_shown));
    start_floor_terminfo.push_back(startup({START_FLOOR, prompt, "terminfo"}, prompt_shown));
  }
  bench::finish(c);
  bench::finish(bc);
  for (Child& f : floor_children) bench::finish(f);

  std::printf(
      "Enter to the full table on an 80x24 pty (medians of %d rounds), beside bc doing the same"
      " ten squares typed into an interactive bc -q (bc) and from a file on its standard input"
      " (bc<file); goals: steady at most 0.15 x, pasted 39 digits at most 0.5 x:\n",
      kRounds);
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::pair<const char*, double>> others = {
        {"bc", bench::median(bc_typed[i])}, {"bc<file", bench::median(bc_file[i])}};
    print_row(inputs[i].label + ", steady", bench::median(steady[i]), others);
    print_row(inputs[i].label + ", pasted", bench::median(pasted[i]), others);
  }
  std::printf(
      "  the floor: the same Enter answered with the steady pass's bytes in one write by a"
      " program that does nothing else:\n");
  for (std::size_t i = 0; i < n; ++i) {
    const double floor_ms = bench::median(floors[i]);
    std::printf("  %-20s floor %6.3f ms = %4.2f x bc; ours - floor = %.3f ms\n",
                inputs[i].label.c_str(), floor_ms, floor_ms / bench::median(bc_typed[i]),
                bench::median(steady[i]) - floor_ms);
  }
  std::printf("Start to the first screen; goal: at most 0.7 x the interactive bc -q:\n");
  const double ours = bench::median(start_ours);
  const double true_ms = bench::median(start_true);
  print_row("start", ours,
            {{"bc -q", bench::median(start_bc)},
             {"bc -q<file", bench::median(start_bc_file)},
             {"/bin/true", true_ms}});
  std::printf("  %-20s ours - /bin/true = %.3f ms\n", "", ours - true_ms);
  // What no start of a program linked as this one is can go below: exec and the dynamic
  // loader with libc and libtinfo, then with the terminal's entry loaded as well.
  const double floor_ms = bench::median(start_floor);
  const double floor_terminfo_ms = bench::median(start_floor_terminfo);
  std::printf(
      "  %-20s the floor: the prompt written %.3f ms, after setupterm %.3f ms;"
      " ours - the latter = %.3f ms\n",
      "", floor_ms, floor_terminfo_ms, ours - floor_terminfo_ms);

  if (!on_path("strace")) {
    std::printf("system calls a pass: strace is not installed\n");
  } else {
    std::printf(
        "System calls a pass, from the read of its Enter to the wait for the next key; goal: one"
        " write() and at most 5 calls:\n");
    for (const Input& in : inputs) {
      for (const bool paste : {false, true}) {
        const Calls calls = system_calls(program, prompt, in, paste, dir);
        std::printf("  %-20s %3d calls, %2d write()\n",
                    (in.label + (paste ? ", pasted" : ", steady")).c_str(), calls.all,
                    calls.writes);
      }
    }
  }

  std::printf("a paste of 1 MB at an empty prompt, to the screen after it (medians of 5):\n");
  const std::string too_long = encoding::sjis_to_utf8(squaring::too_long_text());
  const struct {
    const char* what;
    char key;
    const char* after;  // ESC and a key is Alt and that key, so Enter comes after an x
    std::string shown;
    long table_bells;  // rung by the table the line brings, not for refused keys
  } pastes[] = {{"7", '7', "\r", too_long, 0},
                {"0xFF", '\xff', "\r", ".81", 10},
                {"ESC", '\x1b', "x\r", ".81", 10}};
  for (const auto& p : pastes) {
    std::vector<double> ms;
    long bells = 0;
    for (int round = 0; round < 5; ++round) {
      const Paste r = paste(program, prompt, p.key, p.after, p.shown);
      ms.push_back(r.ms);
      bells = std::max(bells, r.bells - p.table_bells);
    }
    std::printf("  %-12s %8.1f ms   at most %ld bells for refused keys\n", p.what,
                bench::median(ms), bells);
  }

  if (!on_path("valgrind")) {
    std::printf("instructions a pass: valgrind is not installed\n");
  } else {
    std::printf("instructions a pass, under callgrind:\n");
    for (const Input& in : inputs) {
      // The same keys but with the digit taken back instead of entered, so that the
      // difference is the pass.
      const long long typed =
          instructions(program, prompt, {in.before + "\r", in.digit, "\x7f"}, dir);
      const long long passed =
          instructions(program, prompt, {in.before + "\r", in.digit, "\r"}, dir);
      std::printf("  %-12s %8.2f million\n", in.label.c_str(),
                  static_cast<double>(passed - typed) / 1e6);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
