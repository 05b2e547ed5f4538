// The terminfo database read through libtinfo, the one place that reads it.
#include "terminfo/terminfo.hpp"

#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace textscreen {
namespace {

// tigetstr's way of saying "not a string capability" is -1 cast to a pointer.
bool is_string(const char* s) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// The capability without its padding: "$<" up to the next ">".
std::string stripped(const char* s) {
  std::string out;
  if (!is_string(s)) return out;
  for (std::string_view rest = s; !rest.empty();) {
    const std::size_t at = rest.find("$<");
    const std::size_t end = at == std::string_view::npos ? at : rest.find('>', at);
    if (end == std::string_view::npos) {
      out += rest;
      break;
    }
    out += rest.substr(0, at);
    rest.remove_prefix(end + 1);
  }
  return out;
}

std::string string_cap(const char* name) { return stripped(tigetstr(name)); }

bool flag_cap(const char* name) { return tigetflag(name) > 0; }

constexpr int kOk = 0;  // what setupterm returns on success (OK, from curses.h)

}  // namespace

bool Terminfo::load(const std::string& term, std::string& error) {
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != kOk) {
    error = "terminal type '" + term + "' is unknown or cannot be used";
    return false;
  }
  name = term;
  cup = string_cap("cup");
  cr = string_cap("cr");
  cud1 = string_cap("cud1");
  cuu1 = string_cap("cuu1");
  cub1 = string_cap("cub1");
  cuf1 = string_cap("cuf1");
  el = string_cap("el");
  ed = string_cap("ed");
  clear = string_cap("clear");
  sgr0 = string_cap("sgr0");
  op = string_cap("op");
  bold = string_cap("bold");
  rev = string_cap("rev");
  smcup = string_cap("smcup");
  rmcup = string_cap("rmcup");
  smkx = string_cap("smkx");
  rmkx = string_cap("rmkx");
  smam = string_cap("smam");
  rmam = string_cap("rmam");
  if (flag_cap("hs")) {
    tsl = string_cap("tsl");
    fsl = string_cap("fsl");
  }
  bel = string_cap("bel");
  civis = string_cap("civis");
  cnorm = string_cap("cnorm");
  hpa = string_cap("hpa");
  vpa = string_cap("vpa");
  cub = string_cap("cub");
  cuf = string_cap("cuf");
  cud = string_cap("cud");
  cuu = string_cap("cuu");
  setaf = string_cap("setaf");
  colors = std::max(tigetnum("colors"), 0);
  if (setaf.empty()) colors = 0;
  am = flag_cap("am");
  xenl = flag_cap("xenl");
  ax = flag_cap("AX");
  xt = flag_cap("XT");
  return true;
}

const std::string& Parameterised::operator()(int a) {
  if (a < 0 || a >= kKept) return scratch_ = stripped(tiparm(cap_.c_str(), a));
  if (one_.empty()) one_.resize(kKept);
  std::string& kept = one_[static_cast<std::size_t>(a)];
  if (kept.empty()) kept = stripped(tiparm(cap_.c_str(), a));
  return kept;
}

const std::string& Parameterised::operator()(int a, int b) {
  constexpr int kRowsKept = 32;
  if (a < 0 || a >= kRowsKept || b < 0 || b >= kKept)
    return scratch_ = stripped(tiparm(cap_.c_str(), a, b));
  // A row's results only once the row is moved to: most screens use a few rows of them.
  if (two_.empty()) two_.resize(kRowsKept);
  auto& row = two_[static_cast<std::size_t>(a)];
  if (row.empty()) row.resize(kKept);
  std::string& kept = row[static_cast<std::size_t>(b)];
  if (kept.empty()) kept = stripped(tiparm(cap_.c_str(), a, b));
  return kept;
}

}  // namespace textscreen
