/*
 * Feeds is_dark colour strings with hexadecimal channels and expects true, false, or nullopt for
 * text that is no colour.
 */
#include "terminal/background.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(BackgroundColour, DarkByItsBrightness) {
  EXPECT_EQ(textscreen::is_dark("rgb:0000/0000/0000"), true);
  EXPECT_EQ(textscreen::is_dark("rgb:ffff/ffff/ffff"), false);
  EXPECT_EQ(textscreen::is_dark("rgb:0000/0000/ffff"), true);  // pure blue looks dark
  EXPECT_EQ(textscreen::is_dark("rgb:ffff/ffff/0000"), false);
  // A non-hex digit, a missing channel and a five-digit channel each give nullopt.
  EXPECT_EQ(textscreen::is_dark("rgb:fff/ggg/000"), std::nullopt);
  EXPECT_EQ(textscreen::is_dark("rgb:ffff/ffff"), std::nullopt);
  EXPECT_EQ(textscreen::is_dark("rgb:fffff/0/0"), std::nullopt);
}

}  // namespace
