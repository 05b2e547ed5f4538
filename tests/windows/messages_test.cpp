// What the Windows program says on its command line: the usage, the version and a refusal,
// with Windows' line ends, and an argument in any script shown back as it was typed.
#include "windows/messages.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

bool lines_end_in_crlf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return !text.empty() && text.ends_with("\r\n");
}

TEST(Messages, AnswersHelpAndVersionAndRefusesTheRest) {
  for (const char16_t* arg : {u"--help", u"-h", u"/?"}) {
    const windows::Answer a = windows::answer_for(arg);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(a.err.empty());
    EXPECT_NE(a.out.find("Usage: squaring-aid"), std::string::npos);
    EXPECT_NE(a.out.find("使い方"), std::string::npos);
    EXPECT_TRUE(lines_end_in_crlf(a.out));
  }
  const windows::Answer version = windows::answer_for(u"--version");
  EXPECT_EQ(version.out, "squaring-aid " SQUARING_VERSION "\r\n");
  EXPECT_EQ(version.status, 0);

  const windows::Answer refused = windows::answer_for(u"--平方\xD842\xDFB7");
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_TRUE(refused.err.starts_with("squaring-aid: unknown option '--平方𠮷'\r\n"));
  EXPECT_TRUE(lines_end_in_crlf(refused.err));
}

// The usage names the keys that work in the console, F1 among them, and every line fits a
// console of 80 columns without wrapping.
TEST(Messages, UsageTellsTheKeysAndFitsEightyColumns) {
  const std::string usage = windows::answer_for(u"--help").out;
  for (const char* part : {"- を入力して Enter", "* を入力して Enter", "F1（または Ctrl-G）",
                           "-, then Enter", "*, then Enter", "F1 (or Ctrl-G)", "Ctrl-C"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  std::size_t start = 0;
  for (std::size_t end; (end = usage.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = usage.substr(start, end - start);
    int columns = 0;
    for (std::size_t i = 0; i < line.size();) {
      const auto lead = static_cast<unsigned char>(line[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      columns += length >= 3 ? 2 : 1;  // the usage's three-byte characters are all wide
      i += length;
    }
    EXPECT_LE(columns, 79) << line;
  }
}

}  // namespace
