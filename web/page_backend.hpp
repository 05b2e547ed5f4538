// The backend for the web page: the canvas drawn in the page's terminal emulator (xterm.js),
// keys from its keyboard, the bell as the page's tone and flash.
//
// The program runs synchronously, as on a terminal. Where it waits for a key, Emscripten's
// Asyncify unwinds it back to the browser's event loop and winds it up again when the page
// hands over what was typed, so nothing above the screen knows it runs in a page. The page
// gives what its emulator produces for the keys, the same bytes a terminal sends, and they are
// decoded as the in-memory backend decodes its script. The page's own side is web/site/page.js.
#pragma once

#include <string>

#include "screen/keys.hpp"
#include "screen/screen.hpp"
#include "web/page_output.hpp"

namespace web {

class PageBackend : public textscreen::Backend {
 public:
  // Shows the canvas and waits for the next key. The window's size does not matter here:
  // the page scales its font so that the whole screen always fits.
  textscreen::Key read_key(const textscreen::Canvas& canvas, int col, int row) override;
  // The same with the emulator's cursor hidden while it waits, as a terminal's is.
  textscreen::Key read_key_without_cursor(const textscreen::Canvas& canvas, int col,
                                          int row) override;
  void bell(const textscreen::Canvas& canvas) override;

  // After the program's end: the page says so and offers to start again; returns once the
  // person has, with the screen cleared and whatever was typed meanwhile dropped.
  void wait_for_restart();

  // Hands the page the help text (UTF-8, one line to each newline) to show beside the screen.
  static void show_help(const std::string& utf8);
  // Tells the page the highlight's colour for each of its themes, dark and light.
  static void set_highlights();

 private:
  PageOutput output_;
  // What the page has yet to be handed: everything drawn since it last waited for a key. It
  // gets it as one piece, when the program next waits, so that a pass is parsed and painted
  // once, however many bells ring in it.
  std::string unsent_;
  textscreen::KeyDecoder keys_;  // what the page has handed over, decoded into keys
};

}  // namespace web
