// squaring-aid in a web page: the terminal program's main routine, with the page's backend in
// place of the terminal's. Where the terminal program ends, the page offers to start again,
// and a new run begins with everything as at the first start.
#include "main/program.hpp"
#include "web/page_backend.hpp"

int main() {
  web::PageBackend page;
  for (;;) {
    textscreen::Screen screen(page);
    squaring::Program program;  // made anew for each run: every number 0, every register 0
    if (squaring::run(program, screen) != squaring::Outcome::Ended) return 1;
    page.wait_for_restart();
  }
}
