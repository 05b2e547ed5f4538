// squaring-aid in a web page: the terminal program's main routine, with the page's backend in
// place of the terminal's. Where the terminal program ends, the page offers to start again,
// and a new run begins with everything as at the first start.
#include <string>

#include "encoding/sjis.hpp"
#include "main/help.hpp"
#include "main/program.hpp"
#include "web/page_backend.hpp"

int main() {
  web::PageBackend page;
  // The page shows the help beside the screen, in the same words as the help screen.
  std::string help;
  for (const std::string& line : squaring::help_lines())
    help += encoding::sjis_to_utf8(line) + '\n';
  web::PageBackend::show_help(help);
  web::PageBackend::set_highlights();
  for (;;) {
    textscreen::Screen screen(page);
    squaring::Program program;  // made anew for each run: every number 0, every register 0
    if (squaring::run(program, screen) != squaring::Outcome::Ended) return 1;
    page.wait_for_restart();
  }
}
