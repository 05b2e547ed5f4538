#include "screen/refusal_bell.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using textscreen::RefusalBell;
using namespace std::chrono_literals;

// One wait with no keys left to read: the keys refused before it, when it comes, and whether
// it rings.
struct Step {
  int refusals;  // keys refused before the wait
  int at_ms;     // when the wait comes
  bool rings;
};

TEST(RefusalBell, OneBellForARunAndAtMostOneATenthOfASecond) {
  const std::vector<Step> script{
      {222, 0, true},  // a pasted line: two hundred refused keys, one bell
      {0, 10, false},  // a wait with no refusal since rings nothing
      {1, 50, false},  // a refusal too soon after the last bell is let go
      {0, 60, false},  // and is not rung later either
      {3, 100, true},  // a tenth of a second after the last bell: rings
      {1, 199, false}, {1, 200, true},
  };
  RefusalBell bell;
  const auto start = RefusalBell::Clock::time_point{} + 1h;
  for (const Step& step : script) {
    for (int i = 0; i < step.refusals; ++i) bell.refused();
    EXPECT_EQ(bell.ring(start + std::chrono::milliseconds(step.at_ms)), step.rings)
        << "at " << step.at_ms << " ms";
  }
}

}  // namespace
