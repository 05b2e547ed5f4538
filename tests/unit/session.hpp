// A run of the program against a scripted keyboard, read back from the canvas.
#pragma once

#include <string>
#include <string_view>

#include "encoding/sjis.hpp"
#include "main/program.hpp"
#include "screen/memory_backend.hpp"

struct Session {
  explicit Session(std::string_view typed = {}) : keys(typed) {}

  squaring::Outcome run() { return squaring::run(program, screen); }
  std::string row(int r) const { return screen.canvas().row_text(r); }
  std::string colours(int r) const { return screen.canvas().row_colours(r); }
  // The rows a pass draws its table on.
  bool table_area_blank() const {
    for (int r = 3; r < textscreen::kRows; ++r)
      if (!row(r).empty()) return false;
    return true;
  }

  textscreen::MemoryBackend keys;
  textscreen::Screen screen{keys};
  squaring::Program program;
};

inline std::string sjis(std::string_view utf8) { return encoding::sjis_from_utf8(utf8); }
