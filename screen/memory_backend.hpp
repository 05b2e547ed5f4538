// A backend with no terminal: keys come from a script, and what the terminal would be asked
// to do (wait for a key, ring the bell, draw a row) is recorded as events in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/backend.hpp"
#include "screen/keys.hpp"

namespace textscreen {

class MemoryBackend : public Backend {
 public:
  struct Event {
    enum class Kind { Wait, Bell, Draw, Redraw } kind;
    int row = 0;  // the row drawn, or the cursor's row for a wait
    int col = 0;  // the cursor's column for a wait

    bool operator==(const Event&) const = default;
  };

  // bytes are what a terminal would send: UTF-8 text, control keys and escape sequences.
  explicit MemoryBackend(std::string_view bytes = {}) { type(bytes); }
  void type(std::string_view bytes) { keys_.append(bytes); }

  // The next scripted key; Closed once the script is used up, as when a terminal goes away.
  // Ctrl-L is recorded as a Redraw and not returned.
  Key read_key(const Canvas& canvas, int col, int row) override;
  void bell(const Canvas& canvas) override;
  void drew(int row) override;

  const std::vector<Event>& events() const { return events_; }
  int bells() const;

 private:
  KeyDecoder keys_;
  std::vector<Event> events_;
};

}  // namespace textscreen
