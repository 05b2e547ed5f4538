// The candidate table, drawn by whole passes of the program and read back from the canvas.
#include "table/table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session.hpp"
#include "tests/support/canvas_literal.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using Kind = textscreen::MemoryBackend::Event::Kind;

struct Candidate {
  int digit;
  std::string candidate_row;
  std::string result_row;
};

struct TableCase {
  const char* name;
  std::string number;
  std::vector<Candidate> rows;
};

class Table : public testing::TestWithParam<TableCase> {};

TEST_P(Table, DrawsCandidateAndResultRows) {
  const TableCase& c = GetParam();
  Session s(c.number + "\r");
  s.run();
  for (const Candidate& row : c.rows) {
    EXPECT_EQ(s.row(2 * row.digit + 4), row.candidate_row) << "digit " << row.digit;
    EXPECT_EQ(s.row(2 * row.digit + 5), row.result_row) << "digit " << row.digit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Table,
    testing::Values(
        TableCase{"Two", "2", {{0, "2.0", "4.00"}, {1, "2.1", "4.41"}, {9, "2.9", "8.41"}}},
        TableCase{"OnePointFourOne",
                  "1.41",
                  {{0, "1.410", "1.988100"},
                   {4, "1.414", "1.999396"},
                   {5, "1.415", "2.002225"},
                   {9, "1.419", "2.013561"}}},
        TableCase{"PointFive", ".5", {{0, ".50", ".2500"}, {9, ".59", ".3481"}}},
        TableCase{
            "Empty", "", {{0, ".0", ".00"}, {2, ".2", ".04"}, {4, ".4", ".16"}, {9, ".9", ".81"}}},
        TableCase{"PointOne", ".1", {{0, ".10", ".0100"}, {4, ".14", ".0196"}}},
        TableCase{
            "PointThree", ".3", {{0, ".30", ".0900"}, {1, ".31", ".0961"}, {2, ".32", ".1024"}}},
        TableCase{"PointAlone", ".", {{0, ".0", ".00"}, {2, ".2", ".04"}}},
        TableCase{"ZeroPointOne", "0.1", {{0, "0.10", "0.0100"}}},
        TableCase{"OnePoint", "1.", {{0, "1.0", "1.00"}, {5, "1.5", "2.25"}}},
        TableCase{"LeadingZeros", "00.5", {{0, "00.50", "000.2500"}}},
        TableCase{"PointZeroFive", ".05", {{0, ".050", ".002500"}}},
        TableCase{"Letter", "1a", {{0, "1a.0", "100.00"}}},
        TableCase{"TwoPoints", "1..2", {{0, "1..20", "144.0000"}, {1, "1..21", "144.2401"}}}),
    case_name);

TEST(Table, AllRowsOfOnePass) {
  Session s("1.41\r");
  s.run();
  EXPECT_TRUE(screen_literal::screen_is(s.screen.canvas(), R"(
          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）       |
1.41                                                                             |
                                                                                 |
          次の桁を加え、結果を出力します。                                       |
1.410                                                                            |
1.988100                                                                         |
1.411                                                                            |
1.990921                                                                         |
1.412                                                                            |
1.993744                                                                         |
1.413                                                                            |
1.996569                                                                         |
1.414                                                                            |
1.999396                                                                         |
1.415                                                                            |
2.002225                                                                         |
1.416                                                                            |
2.005056                                                                         |
1.417                                                                            |
2.007889                                                                         |
1.418                                                                            |
2.010724                                                                         |
1.419                                                                            |
2.013561                                                                         |
)"));
}

TEST(Table, Colours) {
  Session s("1.41\r");
  s.run();
  EXPECT_EQ(s.colours(0), std::string(74, '7'));
  EXPECT_EQ(s.colours(3), std::string(10, '7') + std::string(32, '6'));
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(s.colours(2 * d + 4), "77777") << "candidate row " << d;
    EXPECT_EQ(s.colours(2 * d + 5), "66666666") << "result row " << d;
  }
  // The line typed next is in the normal colour again.
  Session again("1.41\r5");
  again.run();
  EXPECT_EQ(again.colours(1), "77777");
}

// Each candidate: the progress message, then its bell, then its two rows, row 4 downwards.
TEST(Table, OneBellBeforeEachCandidatesRows) {
  Session s("2\r");
  s.run();
  // The pass runs between the wait for its Enter and the wait for the next line.
  const auto& events = s.keys.events();
  std::vector<std::size_t> waits;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].kind == Kind::Wait) waits.push_back(i);
  ASSERT_GE(waits.size(), 2u);
  std::vector<Kind> kinds;
  std::vector<int> draw_rows;
  for (std::size_t i = waits[waits.size() - 2] + 1; i < waits.back(); ++i) {
    const auto& e = events[i];
    if (e.kind == Kind::Draw && e.row < 3) continue;  // the prompt, drawn again afterwards
    kinds.push_back(e.kind);
    if (e.kind == Kind::Draw) draw_rows.push_back(e.row);
  }
  // First the table area blanked (rows 3 to 23), then the ten candidates.
  std::vector<int> expected_rows;
  for (int r = 3; r <= 23; ++r) expected_rows.push_back(r);
  std::vector<Kind> expected_kinds(21, Kind::Draw);
  for (int d = 0; d <= 9; ++d) {
    expected_rows.insert(expected_rows.end(), {3, 2 * d + 4, 2 * d + 5});
    expected_kinds.insert(expected_kinds.end(), {Kind::Draw, Kind::Bell, Kind::Draw, Kind::Draw});
  }
  EXPECT_EQ(draw_rows, expected_rows);
  EXPECT_EQ(kinds, expected_kinds);
  EXPECT_EQ(s.keys.bells(), 10);
}

const std::string kFours = std::string(39, '4');

TEST(Table, LongRowsLeaveNothingBehindShorterOnes) {
  // The square's top digit is not 0: 80 digits and the point, 81 characters.
  Session first(kFours + "\r");
  first.run();
  EXPECT_EQ(first.row(5),
            "197530864197530864197530864197530864197135802469135802469135802469135802469136.00");
  EXPECT_EQ(first.row(23),
            "197530864197530864197530864197530864197935802469135802469135802469135802469136.01");

  // One digit fewer: 79-character rows, with nothing of the longer rows left after them.
  Session shorter(kFours + "\r-\r\r");
  shorter.run();
  EXPECT_EQ(shorter.row(4), std::string(38, '4') + ".0");
  EXPECT_EQ(shorter.row(5),
            "1975308641975308641975308641975308641935802469135802469135802469135802469136.00");
  EXPECT_EQ(shorter.row(23),
            "1975308641975308641975308641975308642015802469135802469135802469135802469136.01");
  EXPECT_EQ(shorter.row(6), std::string(38, '4') + ".1");  // candidate rows are short

  // Starting over clears them: only the first screen's hint is left below the number row.
  Session restarted(kFours + "\r-\r\r*\r9");
  restarted.run();
  EXPECT_EQ(restarted.row(squaring::kHintRow),
            std::string(squaring::kHintCol, ' ') + squaring::first_screen_hint());
  for (int r = squaring::kHintRow + 1; r < textscreen::kRows; ++r) EXPECT_EQ(restarted.row(r), "");
}

TEST(Table, TopDigitZeroGivesEightyCharacters) {
  Session s("123456789012345678901234567890123456789\r");
  s.run();
  EXPECT_EQ(s.row(5).size(), 80u);
  EXPECT_EQ(s.row(5).substr(0, 4), "1524");
}

// A session as a user works: nothing that an earlier pass left in the registers or on the
// screen may reach a later table, so each must equal the table of a fresh run.
TEST(Table, PassesInARowMatchFreshRuns) {
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"1234567890123456789012345678901234\r", "1234567890123456789012345678901234"},  // long
      {"-\r\r", "123456789012345678901234567890123"},  // one digit fewer
      {"*\r912\r", "12"},                              // start over, shorter
      {"*\r93..4\r", "3..4"},                          // two points
      {"*\r95...6\r", "5...6"},  // three: the scan copies a position it did not write
      {"*\r9.05\r", ".05"}};
  std::string typed;
  for (const auto& [keys, number] : steps) {
    typed += keys;
    Session session(typed);
    session.run();
    Session fresh(number + "\r");
    fresh.run();
    for (int r = 3; r <= 23; ++r)
      EXPECT_EQ(session.row(r), fresh.row(r)) << number << ", row " << r;
  }
}

}  // namespace
