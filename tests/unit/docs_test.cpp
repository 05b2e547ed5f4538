// What the documentation quotes of the program must be what the program shows: its messages
// come from the program's own texts here, its keys from the program's own constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"
#include "main/program.hpp"
#include "screen/size_notice.hpp"
#include "table/table.hpp"

namespace {

std::string read(const std::string& relative) {
  std::ifstream in(std::string(SOURCE_DIR) + "/" + relative);
  EXPECT_TRUE(in) << "cannot read " << relative;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> program_texts() {
  std::vector<std::string> texts;
  for (const std::string* t : {&squaring::prompt_text(), &squaring::quit_prompt_text(),
                               &squaring::too_long_text(), &table::progress_message()})
    texts.push_back(encoding::sjis_to_utf8(*t));
  texts.push_back(textscreen::size_notice(60, 20));  // as the documents show it
  return texts;
}

bool shown_by_program(const std::string& quote) {
  return std::ranges::any_of(program_texts(), [&](const std::string& text) {
    return text.find(quote) != std::string::npos;
  });
}

std::vector<std::string> matches(const std::string& text, const std::regex& re) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1].str());
  return found;
}

bool has_japanese(const std::string& s) {
  // Three-byte UTF-8: kana, kanji, full-width forms.
  return std::ranges::any_of(s, [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
}

const std::vector<std::string> kDocuments = {"README.md", "docs/squaring-aid.1",
                                             "docs/ja/squaring-aid.1"};

TEST(Documentation, EveryQuotedMessageIsOneTheProgramShows) {
  for (const std::string& name : kDocuments) {
    std::string doc = read(name);
    // A man page quotes with \(lq and \(rq, and splits a long quote into arguments.
    doc = std::regex_replace(doc, std::regex(R"(\\\(lq |\\\(lq)"), "\u201c");
    doc = std::regex_replace(doc, std::regex(R"( \\\(rq|\\\(rq)"), "\u201d");
    doc = std::regex_replace(doc, std::regex(R"( " " )"), " ");
    std::vector<std::string> quotes = matches(doc, std::regex("「(.*?)」"));
    for (const std::string& q : matches(doc, std::regex("\u201c(.*?)\u201d")))
      if (has_japanese(q)) quotes.push_back(q);
    EXPECT_GE(quotes.size(), 2u) << name << " quotes no messages";
    for (const std::string& q : quotes)
      EXPECT_TRUE(shown_by_program(q)) << name << " quotes \"" << q << "\"";
  }
}

// The screens in the README are captured from the program; their Japanese rows must be its
// texts, at their columns.
TEST(Documentation, ReadmeScreensShowTheProgramsRows) {
  const std::string readme = read("README.md");
  const std::vector<std::string> texts = program_texts();
  const std::set<std::string> rows = {std::string(10, ' ') + texts[0],
                                      std::string(10, ' ') + texts[3]};
  int screens = 0;
  for (const std::string& block : matches(readme, std::regex("```\n([^`]*)```"))) {
    if (!has_japanese(block)) continue;
    ++screens;
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
      if (has_japanese(line)) {
        EXPECT_TRUE(rows.count(line)) << "README screen row: " << line;
      }
    }
  }
  EXPECT_GE(screens, 4);  // two in English, two in Japanese
}

TEST(Documentation, KeysAreTheProgramsKeys) {
  const std::string readme = read("README.md");
  const std::set<std::string> line_keys = {std::string(squaring::kQuitLine),
                                           std::string(squaring::kDeleteLine), "."};
  const std::set<std::string> single_keys = {std::string(squaring::kEndKey),
                                             std::string(squaring::kStartOverKey)};
  // The key tables: rows whose second column says what a key does.
  std::set<std::string> quoted_lines;
  std::set<std::string> quoted_keys;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| ", 0) != 0 || line.find("Enter") == std::string::npos) continue;
    for (const std::string& k : matches(line, std::regex("`([^`]+)`"))) quoted_lines.insert(k);
    for (const std::string& k : matches(line, std::regex(R"(\*\*([^*]+)\*\*)")))
      quoted_keys.insert(k);
  }
  EXPECT_EQ(quoted_lines, line_keys);
  EXPECT_EQ(quoted_keys, single_keys);
  for (const std::string& man :
       {std::string("docs/squaring-aid.1"), std::string("docs/ja/squaring-aid.1")}) {
    const std::string page = read(man);
    EXPECT_NE(page.find(".BR * "), std::string::npos) << man;
    EXPECT_NE(page.find(".BR \\- "), std::string::npos) << man;
    EXPECT_NE(page.find(".B 1\n"), std::string::npos) << man;
    EXPECT_NE(page.find(".B 9\n"), std::string::npos) << man;
  }
}

}  // namespace
