#include "screen/glyphs.hpp"

#include <clocale>

#include <gtest/gtest.h>

#include <string>

#include "screen/canvas.hpp"
#include "session.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kNormal;

// Sets the process locale for one test and puts the one before it back, so that no later test
// runs in a locale it did not choose.
class LocaleGuard {
 public:
  explicit LocaleGuard(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~LocaleGuard() { std::setlocale(LC_ALL, before_.c_str()); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string before_;  // the locale's name as setlocale gave it, copied before it changes
  bool ok_ = false;     // whether the locale asked for was set
};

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
