// One pass's compute against GMP doing the same ten squares as a bignum library's user would.
//
// Ours: the scan, then for each candidate digit the copy of B into A, the squaring, and the
// formatting of the candidate row and the result row. GMP: for each candidate, its digits
// into an mpz_t, the product, and the square back out as a decimal string.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "registers/registers.hpp"
#include "table/table.hpp"

namespace {

const std::vector<std::pair<std::string, std::string>> kNumbers = {
    {"2", "2"},
    {"1.41421356", "1.41421356"},
    {"39 digits", "314159265358979323846264338327950288419"},
};

void our_pass(benchmark::State& state, const std::string& number) {
  registers::State r;
  table::State t;
  for (auto _ : state) {
    registers::start_pass(r);
    registers::scan(r, number);
    for (t.UUU = 0; t.UUU <= 9; ++t.UUU) {
      table::Rows rows = table::compute_rows(t, r, number);
      benchmark::DoNotOptimize(rows);
    }
  }
}

void gmp_pass(benchmark::State& state, const std::string& number) {
  std::string digits;
  for (char c : number)
    if (c != '.') digits += c;
  std::vector<std::string> candidates;
  for (int d = 0; d <= 9; ++d) candidates.push_back(digits + static_cast<char>('0' + d));
  mpz_t n;
  mpz_init(n);
  std::vector<char> out(200);
  for (auto _ : state) {
    for (const std::string& candidate : candidates) {
      mpz_set_str(n, candidate.c_str(), 10);
      mpz_mul(n, n, n);
      mpz_get_str(out.data(), 10, n);
      benchmark::DoNotOptimize(out.data());
    }
  }
  mpz_clear(n);
}

// Collects each run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median of each; without, the one run.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    std::printf("\nours / GMP, one pass of ten candidates:\n");
    for (const auto& [label, number] : kNumbers) {
      const auto ours = times_.find("ours/" + label);
      const auto gmp = times_.find("gmp/" + label);
      if (ours == times_.end() || gmp == times_.end()) continue;
      std::printf("  %-12s %6.2f x  (%.0f ns against %.0f ns)\n", label.c_str(),
                  ours->second / gmp->second, ours->second, gmp->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [label, number] : kNumbers) {
    benchmark::RegisterBenchmark(("ours/" + label).c_str(), our_pass, number);
    benchmark::RegisterBenchmark(("gmp/" + label).c_str(), gmp_pass, number);
  }
  // Medians of a few repetitions unless told otherwise: a pass takes microseconds, so a
  // single run is at the mercy of whatever else the machine is doing.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=7";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  if (argc == 1) args.insert(args.end(), {repetitions.data(), aggregates.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
