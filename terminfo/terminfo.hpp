// What the terminal can do, read once from the terminfo database at start.
//
// Every escape sequence the backends send to a terminal comes from here, so that terminfo
// stays the one source of what each terminal type understands. The strings are kept with
// their padding ("$<2>") taken out, as tmux keeps them: no terminal of today needs the delay,
// and sending it as text would show. A capability the terminal lacks is an empty string, 0 or
// false.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace textscreen {

struct Terminfo {
  // Loads the entry of the terminal type term; false, with the reason in error, for a type
  // the database does not know.
  bool load(const std::string& term, std::string& error);
  // Whether a screen can be drawn on it: the cursor can be put anywhere (not on TERM=dumb).
  bool draws_screens() const { return !cup.empty(); }

  // Fixed strings.
  std::string cr;     // to column 0 of this row
  std::string cud1;   // one row down, the column kept (with ONLCR off, "\n" does that)
  std::string cuu1;   // one row up
  std::string cub1;   // one column left
  std::string cuf1;   // one column right
  std::string el;     // blanks from the cursor to the end of the row
  std::string ed;     // blanks from the cursor to the end of the screen
  std::string clear;  // the whole screen blank, the cursor home
  std::string sgr0;   // the plain look
  std::string op;     // the default colours
  std::string bold;
  std::string rev;
  std::string smcup;  // into the alternate screen, and back out
  std::string rmcup;
  std::string smkx;  // keypad keys send their application sequences, and back
  std::string rmkx;
  std::string smam;  // wrapping at the right edge on and off
  std::string rmam;
  std::string tsl;  // into the window's title, and back; empty where the terminal has none
  std::string fsl;
  std::string bel;
  std::string civis;  // the cursor hidden, and shown again
  std::string cnorm;
  // Strings with parameters, as tiparm takes them.
  std::string cup;  // row, column
  std::string hpa;  // column
  std::string vpa;  // row
  std::string cub;  // count, for each of the four directions
  std::string cuf;
  std::string cud;
  std::string cuu;
  std::string setaf;

  int colors = 0;     // 0 where the terminal has no colours
  bool am = false;    // writing the last column moves the cursor to the next row
  bool xenl = false;  // ... only when the next character comes
  bool ax = false;    // SGR 39 gives the default foreground (tmux's extension)
  bool xt = false;    // xterm's title sequences and title stack (tmux's extension)
  std::string name;   // the type, as TERM gave it
};

// A capability with its parameters put in, each result kept: the moves of one screen come
// back again and again, and tiparm is far slower than a look-up.
class Parameterised {
 public:
  Parameterised() = default;
  explicit Parameterised(std::string cap) : cap_(std::move(cap)) {}
  bool empty() const { return cap_.empty(); }
  // For one parameter (a count, a row or a column), and for two (a row and a column).
  const std::string& operator()(int a);
  const std::string& operator()(int a, int b);

 private:
  static constexpr int kKept = 128;  // parameters up to this are kept; beyond, made each time
  std::string cap_;
  std::vector<std::string> one_;
  std::vector<std::vector<std::string>> two_;  // by the first parameter, then the second
  std::string scratch_;
};

}  // namespace textscreen
