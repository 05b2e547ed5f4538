// When a refused key rings the bell, for every backend.
//
// A paste of a long line can bring hundreds of keys that the line refuses; a bell for each
// would hold the user for seconds. So a run of refused keys rings once, when the keys waiting
// have all been taken, and refusals ring at most once a tenth of a second however they come.
// The bells the program rings itself (ten in a pass) are not refusals and never merge.
#pragma once

#include <chrono>
#include <optional>

namespace textscreen {

class RefusalBell {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kGap{100};

  // A key was refused.
  void refused() { pending_ = true; }
  // The keys waiting have all been taken: whether the bell is to ring now for the refusals
  // since the last call. Either way they have been dealt with.
  bool ring(Clock::time_point now) {
    if (!pending_) return false;
    pending_ = false;
    if (last_ && now - *last_ < kGap) return false;
    last_ = now;
    return true;
  }

 private:
  bool pending_ = false;                   // a key was refused since the last ring()
  std::optional<Clock::time_point> last_;  // when a refusal last rang the bell
};

}  // namespace textscreen
