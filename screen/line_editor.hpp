// The line editor behind PsLINE_INPUT: one line typed at a place on the canvas, edited by
// whole characters, with the keys every shell's line editor has (see keys.hpp).
#pragma once

#include <cstdint>
#include <optional>

#include "screen/backend.hpp"
#include "screen/canvas.hpp"

namespace textscreen {

// Echoes at (col, row) and edits by whole character.
// Typed characters are converted to Shift_JIS; one that cannot be, a control character, and
// one that would run past kLastInputColumn are refused with the bell.
std::optional<TypedLine> edit_line(Canvas& canvas, Backend& backend, int col, int row,
                                   std::uint8_t colour);

}  // namespace textscreen
