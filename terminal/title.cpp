#include "terminal/title.hpp"

#include <array>

namespace textscreen {
namespace {

// The terminals whose entry does not tell the whole story, by the name TERM gives them. A rule
// holds for the name itself and for its variants ("st" for "st-256color").
struct TitleRule {
  std::string_view name;
  TitleWay way;
};
constexpr std::array kTitleRules{
    // Its smcup pushes with the three-parameter form, which mlterm does not restore from.
    TitleRule{"mlterm", TitleWay::Push},
    // st-256color has the XT flag, yet st keeps no title stack.
    TitleRule{"st", TitleWay::None},
    // Both keep a title stack that their entries do not mention.
    TitleRule{"xterm-kitty", TitleWay::Push},
    TitleRule{"tmux", TitleWay::Push},
};

bool names(std::string_view rule, std::string_view term) {
  return term.substr(0, rule.size()) == rule &&
         (term.size() == rule.size() || term[rule.size()] == '-');
}

}  // namespace

TitleWay title_way(const Terminfo& caps) {
  for (const TitleRule& rule : kTitleRules)
    if (names(rule.name, caps.name)) return rule.way;
  // Otherwise the entry says: smcup that pushes the title (xterm's), or xterm's title
  // sequences (XT), which come with its stack.
  if (caps.smcup.find("\x1b[22;") != std::string::npos) return TitleWay::Smcup;
  if (caps.xt) return TitleWay::Push;
  return TitleWay::None;
}

TitleSequences title_sequences(const Terminfo& caps, std::string_view title) {
  TitleSequences out;
  const TitleWay way = title_way(caps);
  if (way == TitleWay::None) return out;
  if (way == TitleWay::Push) {
    out.set = "\x1b[22;0t";
    out.restore = "\x1b[23;0t";
  }
  if (!caps.tsl.empty())
    out.title = caps.tsl + std::string(title) + caps.fsl;
  else
    out.title = "\x1b]2;" + std::string(title) + "\a";
  out.set += out.title;
  return out;
}

}  // namespace textscreen
