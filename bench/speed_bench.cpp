// How long the user waits for the program, beside bc doing the same work as a whole process.
//
// From Enter to the full table, for three numbers, each typed as its last digit after the
// table of the rest, as a user goes on from one table to the next; bc gets the same ten
// squares in a file and is timed from exec to exit. Then from exec to the first screen,
// beside bc -q and /bin/true started and ended on the same kind of pty. The rounds are
// interleaved, so that whatever else the machine does falls on both sides alike, and the
// medians are compared. Where valgrind is installed, the instructions of one pass as well.
//
// speed_bench [PROGRAM]: another build of the program can be measured in the same way.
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
  std::string bc_file;     // the same ten squares for bc
};

std::string last_row_of(const std::string& typed) {
  textscreen::MemoryBackend keys(typed);
  textscreen::Screen screen(keys);
  squaring::Program program;
  squaring::run(program, screen);
  return screen.canvas().row_text(textscreen::kRows - 1).substr(0, 60);
}

std::string bc_program(const std::string& number, const std::string& dir,
                       const std::string& label) {
  const std::string path = dir + "/" + label + ".bc";
  std::ofstream out(path);
  const bool point = number.find('.') != std::string::npos;
  out << "scale=100\n";
  for (char d = '0'; d <= '9'; ++d) {
    const std::string candidate = number + (point ? "" : ".") + d;
    out << candidate << "*" << candidate << "\n";
  }
  out << "quit\n";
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

// One pass of the program that runs for the whole benchmark; it is started over after.
double our_pass(const Child& c, const Input& in) {
  std::string out;
  bench::send(c, in.before + "\r");
  if (!bench::read_until(c, out, table_shown(in.before_row), 20))
    fail("no table for the first number");
  out.clear();
  bench::send(c, in.digit);
  if (!bench::read_until(c, out, in.digit, 20)) fail("the digit was not echoed");
  out.clear();
  const auto start = Clock::now();
  bench::send(c, "\r");
  if (!bench::read_until(c, out, table_shown(in.last_row))) fail("the table did not appear");
  const double ms = bench::milliseconds_since(start);
  out.clear();
  // Starting over changes only the rows below the prompt, so what comes back says little;
  // the screen is settled once the output has paused.
  bench::send(c, "*\r9");
  if (!bench::read_until(
          c, out, [](const std::string& s) { return !s.empty(); }, 20))
    fail("nothing shown on starting over");
  return ms;
}

// The time from exec to exit; what the process wrote must hold `expected`.
double whole_process(const std::vector<std::string>& argv, bool stdin_null,
                     const std::string& expected = "") {
  const auto start = Clock::now();
  Child c = bench::spawn(argv, stdin_null);
  const std::string out = bench::drain_until_exit(c);
  const double ms = bench::milliseconds_since(start);
  if (out.find(expected) == std::string::npos)
    fail(("no " + expected + " from " + argv[0]).c_str());
  return ms;
}

double our_startup(const std::string& program, const std::string& prompt) {
  const auto start = Clock::now();
  Child c = bench::spawn({program});
  std::string out;
  if (!bench::read_until(c, out, prompt)) fail("no first screen");
  const double ms = bench::milliseconds_since(start);
  bench::finish(c);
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
  bench::send(c, std::string(std::size_t{1} << 20, key) + after);
  if (!bench::read_until(c, out, shown)) fail("nothing after the paste");
  const double ms = bench::milliseconds_since(start);
  bench::finish(c);
  return {ms, static_cast<long>(std::count(out.begin(), out.end(), '\a'))};
}

void print_ratio(const char* what, double ours, const char* other, double theirs) {
  std::printf("  %-12s ours %6.3f ms   %-9s %6.3f ms   %5.2f x\n", what, ours, other, theirs,
              ours / theirs);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SQUARING_AID;
  if (!on_path("bc")) fail("bc is not installed; it is what the program is measured against");
  setenv("BC_LINE_LENGTH", "0", 1);  // squares on one line, as the program shows them
  char dir_template[] = "/tmp/speed-bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) fail("mkdtemp");
  const std::string dir = dir_template;
  const std::string prompt = encoding::sjis_to_utf8(squaring::prompt_text());
  const std::vector<Input> inputs = {
      input("2", "2", dir), input("1.41421356", "1.41421356", dir),
      input("39 digits", "314159265358979323846264338327950288419", dir)};

  std::vector<std::vector<double>> ours(inputs.size());
  std::vector<std::vector<double>> bc(inputs.size());
  std::vector<double> start_ours;
  std::vector<double> start_bc;
  std::vector<double> start_true;
  Child c = bench::spawn({program});
  std::string out;
  if (!bench::read_until(c, out, prompt, 50)) fail("no first screen");
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      ours[i].push_back(our_pass(c, inputs[i]));
      bc[i].push_back(whole_process({"bc", "-q", inputs[i].bc_file}, false, inputs[i].last_row));
    }
    start_ours.push_back(our_startup(program, prompt));
    start_bc.push_back(whole_process({"bc", "-q"}, true));
    start_true.push_back(whole_process({"/bin/true"}, true));
  }
  bench::finish(c);

  std::printf(
      "Enter to the full table on an 80x24 pty, beside bc computing the same ten squares"
      " as a whole process (medians of %d rounds):\n",
      kRounds);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    print_ratio(inputs[i].label.c_str(), bench::median(ours[i]), "bc", bench::median(bc[i]));
  std::printf("start to the first screen:\n");
  print_ratio("start", bench::median(start_ours), "bc -q", bench::median(start_bc));
  print_ratio("start", bench::median(start_ours), "/bin/true", bench::median(start_true));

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
