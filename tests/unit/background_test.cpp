/*
 * Checks that a terminal's answer about its background colour is picked out of the same bytes that
 * carry typed keys, and that the colour is judged dark or light. Each case feeds its pieces in
 * order to one BackgroundReply, then compares the last answer given and whether it still waits.
 * The brightness rule is tested apart, on the colour text alone.
 */
#include "terminal/background.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using textscreen::BackgroundReply;

struct Reply {
  const char* name;
  std::vector<std::string> pieces;  // as the reads bring them
  // Empty when no piece gives an answer, as when the attributes reply comes first and ends the
  // wait.
  std::optional<bool> dark;
  bool still_waiting;
};

void PrintTo(const Reply& r, std::ostream* os) { *os << r.name; }

class BackgroundReplies : public testing::TestWithParam<Reply> {};

TEST_P(BackgroundReplies, AreReadFromTheKeysBytes) {
  BackgroundReply reply;
  std::optional<bool> dark;
  // One object takes every piece because an answer may be split even inside its ending: "\x1b"
  // closes one read and "\\" opens the next.
  for (const std::string& piece : GetParam().pieces)
    if (auto d = reply.feed(piece)) dark = d;
  EXPECT_EQ(dark, GetParam().dark);
  EXPECT_EQ(reply.waiting(), GetParam().still_waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BackgroundReplies,
    testing::Values(
        Reply{"BlackEndedBySt", {"\x1b]11;rgb:0000/0000/0000\x1b\\"}, true, false},
        Reply{"WhiteEndedByBel", {"\x1b]11;rgb:ffff/ffff/ffff\a"}, false, false},
        Reply{"TwoHexDigits", {"\x1b]11;rgb:fd/f6/e3\a"}, false, false},
        Reply{"SplitAcrossReads", {"12\x1b]11;rgb:1e1e/", "1e1e/1e1e\x1b", "\\3"}, true, false},
        Reply{"AttributesFirst",
              {"\x1b[?62;22c", "\x1b]11;rgb:0000/0000/0000\a"},
              std::nullopt,
              false},
        Reply{"KeysOnly", {"12\x1b[D3\r"}, std::nullopt, true},
        Reply{"NotAColour", {"\x1b]11;cmy:0/0/0\a"}, std::nullopt, true},
        Reply{"AnotherOsc", {"\x1b]10;rgb:0000/0000/0000\a"}, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundColour, DarkByItsBrightness) {
  EXPECT_EQ(textscreen::is_dark("rgb:0000/0000/0000"), true);
  EXPECT_EQ(textscreen::is_dark("rgb:ffff/ffff/ffff"), false);
  EXPECT_EQ(textscreen::is_dark("rgb:0000/0000/ffff"), true);  // pure blue looks dark
  EXPECT_EQ(textscreen::is_dark("rgb:ffff/ffff/0000"), false);
  EXPECT_EQ(textscreen::is_dark("rgb:fff/ggg/000"), std::nullopt);
  EXPECT_EQ(textscreen::is_dark("rgb:ffff/ffff"), std::nullopt);
  EXPECT_EQ(textscreen::is_dark("rgb:fffff/0/0"), std::nullopt);
}

}  // namespace
