// The main loop as a small state machine: one function a state, each returning the next.
#include <algorithm>
#include <string>

#include "encoding/sjis.hpp"
#include "main/help.hpp"
#include "main/program.hpp"
#include "strings/strings.hpp"

namespace squaring {
namespace {

using textscreen::PfLEFT24;

enum class Step { StartOver, Prompting, Table, TooLong, QuitPrompt, Ended, InputClosed };

Step start_over(Program& p, textscreen::Screen& s) {
  s.PsCLS();
  // On a row of the table area, so that the first table's clearing takes it away.
  s.PsLOCATE(kHintCol, kHintRow);
  s.PsPRINTs(first_screen_hint());
  p.main.NIJYO = "";
  p.main.I = 1;
  return Step::Prompting;
}

void clear_table_area(Program& p, textscreen::Screen& s) {
  // Whole rows, the columns past 80 included: a digit that a long result row left at the
  // right edge would otherwise stand beside a later, shorter square as one more digit of it.
  static const std::string kBlankRow(textscreen::kCols, ' ');
  for (p.main.WW = 1; p.main.WW <= 21; ++p.main.WW) {
    s.PsLOCATE(0, p.main.WW + 2);
    s.PsPRINTs(kBlankRow);
  }
}

Step prompting(Program& p, textscreen::Screen& s) {
  MainState& m = p.main;
  registers::start_pass(p.regs);
  s.PsLOCATE(10, 0);
  s.PsPRINTs(prompt_text());
  s.PsPRINTend();
  static const std::string kBlankLine(75, ' ');
  s.PsLOCATE(0, 1);
  s.PsPRINTs(kBlankLine);
  s.PsLOCATE(0, 1);
  s.PsPRINTs(m.NIJYO);
  s.PsPRINTend();

  // The table of the previous pass stays in view while the line is typed.
  s.PsLOCATE(static_cast<int>(m.NIJYO.size()), 1);
  auto line = s.PsLINE_INPUT();
  if (!line) return Step::InputClosed;
  m.NIJYO2 = std::move(line->text);
  clear_table_area(p, s);

  // Ctrl-D on an empty line says there is no more to type, which is what "*" asks.
  if (line->end_of_input || m.NIJYO2 == kQuitLine) return Step::QuitPrompt;
  if (m.NIJYO2 == kDeleteLine) {
    // The whole last character goes, so that no half of a two-byte one stays behind. On an
    // empty number the count is -1, which gives "".
    const int last = std::max(1, encoding::sjis_last_char_length(m.NIJYO));
    m.NIJYO = PfLEFT24(m.NIJYO, static_cast<int>(m.NIJYO.size()) - last);
    return Step::Prompting;  // not a pass: the counter stays
  }
  m.NIJYO += m.NIJYO2;
  if (m.NIJYO.size() > kMaxNumberBytes) return Step::TooLong;
  return Step::Table;
}

Step table_pass(Program& p, textscreen::Screen& s) {
  registers::scan(p.regs, p.main.NIJYO);
  table::draw(p.table, p.regs, p.main.NIJYO, s);
  p.main.I = p.main.I + 1;
  return p.main.I <= kMaxPasses ? Step::Prompting : Step::QuitPrompt;
}

Step quit_prompt(Program& p, textscreen::Screen& s) {
  s.PsLOCATE(5, 23);
  s.PsPRINTs(quit_prompt_text());
  for (;;) {
    auto key = s.PfINPUT241();
    if (!key) return Step::InputClosed;
    p.main.AA = std::move(*key);
    if (p.main.AA == kEndKey) return Step::Ended;
    if (p.main.AA == kStartOverKey) return Step::StartOver;
    // Any other key, "Y" included: nothing is printed, the next key is read.
  }
}

Step too_long(Program& /*p*/, textscreen::Screen& s) {
  s.PsLOCATE(5, 23);
  s.PsPRINTs(too_long_text());
  // The key only dismisses the message, even a "1" or a "9"; the number keeps its text.
  if (!s.PfINPUT241()) return Step::InputClosed;
  return Step::QuitPrompt;
}

}  // namespace

Outcome run(Program& p, textscreen::Screen& s) {
  s.set_help(help_lines);
  s.PsCOLOR(7, 0, 7, 0);
  Step step = Step::StartOver;
  for (;;) {
    switch (step) {
      case Step::StartOver:
        step = start_over(p, s);
        break;
      case Step::Prompting:
        step = prompting(p, s);
        break;
      case Step::Table:
        step = table_pass(p, s);
        break;
      case Step::TooLong:
        step = too_long(p, s);
        break;
      case Step::QuitPrompt:
        step = quit_prompt(p, s);
        break;
      case Step::Ended:
        return Outcome::Ended;
      case Step::InputClosed:
        return Outcome::InputClosed;
    }
  }
}

}  // namespace squaring
