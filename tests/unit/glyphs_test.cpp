#include "screen/glyphs.hpp"

#include <clocale>

#include <gtest/gtest.h>

#include <string>

#include "screen/canvas.hpp"
#include "session.hpp"
#include "tests/support/locale_guard.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kNormal;

using test_support::LocaleGuard;

// Every character must take exactly its byte count in columns on the terminal, whatever the
// locale: this runs in the C locale, where wcwidth would know no Japanese at all.
TEST(Glyphs, ColumnsEqualBytes) {
  const LocaleGuard locale("C");
  ASSERT_TRUE(locale.ok());
  struct Case {
    std::string utf8;
    char32_t first;
    char32_t second;
  };
  for (const Case& c : {Case{"２", U'２', 0}, Case{"○", U'○', U' '}, Case{"※", U'※', U' '},
                        Case{"→", U'→', U' '}, Case{"ｶ", U'ｶ', 0}, Case{"\\", U'\\', 0}}) {
    Canvas canvas;
    canvas.clear();
    const std::string bytes = sjis(c.utf8);
    canvas.write(0, 0, bytes, kNormal);
    const textscreen::Glyph g = textscreen::glyph_for(canvas, 0, 0);
    EXPECT_EQ(g.first, c.first) << c.utf8;
    EXPECT_EQ(g.second, c.second) << c.utf8;
    EXPECT_EQ(textscreen::glyph_columns(g), static_cast<int>(bytes.size())) << c.utf8;
  }
  Canvas canvas;
  canvas.clear();
  canvas.write(0, 0, "\x82\x01\x85\x40", kNormal);  // a lone lead, a control byte, unassigned
  EXPECT_EQ(textscreen::glyph_for(canvas, 0, 0).first, textscreen::kPlaceholder);
  EXPECT_EQ(textscreen::glyph_for(canvas, 1, 0).first, textscreen::kPlaceholder);
  const textscreen::Glyph unassigned = textscreen::glyph_for(canvas, 2, 0);
  EXPECT_EQ(textscreen::glyph_columns(unassigned), 2);
}

}  // namespace
