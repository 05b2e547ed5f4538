/*
 * Takes keys from the script and logs waits, redraws, bells and row drawings in one list, in call
 * order.
 */
#include "screen/memory_backend.hpp"

#include <algorithm>

namespace textscreen {

Key MemoryBackend::read_key(const Canvas& /*canvas*/, int col, int row) {
  // Logged before the script is consulted, so a call that returns Closed still leaves a Wait, and
  // Ctrl-L adds Redraws after it without another Wait.
  events_.push_back({Event::Kind::Wait, row, col});
  for (;;) {
    const std::optional<Key> key = keys_.next_typed_or_flush();
    if (!key) return Key{KeyKind::Closed};
    if (key->kind != KeyKind::Redraw) return *key;
    events_.push_back({Event::Kind::Redraw});
  }
}

void MemoryBackend::bell(const Canvas& /*canvas*/) { events_.push_back({Event::Kind::Bell}); }

void MemoryBackend::drew(int row) {
  // Consecutive writes to one row are one drawing of it.
  if (!events_.empty() && events_.back().kind == Event::Kind::Draw && events_.back().row == row)
    return;
  events_.push_back({Event::Kind::Draw, row});
}

int MemoryBackend::bells() const {
  return static_cast<int>(std::count_if(
      events_.begin(), events_.end(), [](const Event& e) { return e.kind == Event::Kind::Bell; }));
}

}  // namespace textscreen
