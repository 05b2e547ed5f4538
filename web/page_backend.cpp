#include "web/page_backend.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

// The page's side, in web/site/page.js, is reached through Module.page.

// clang-format off
EM_JS(void, page_bell, (), { Module.page.bell(); });

// Hands over the output not yet sent, as UTF-8 bytes (copied: the memory is the program's),
// and waits for the next piece of what was typed, which it returns in UTF-8, in memory from
// malloc that the caller frees.
EM_ASYNC_JS(char*, page_next_input, (const char* output, int size), {
  const text = await Module.page.nextInput(HEAPU8.slice(output, output + size));
  const length = lengthBytesUTF8(text) + 1;
  const bytes = _malloc(length);
  stringToUTF8(text, bytes, length);
  return bytes;
});

EM_JS(void, page_highlights, (const char* dark, const char* light), {
  Module.page.highlights(UTF8ToString(dark), UTF8ToString(light));
});

EM_JS(void, page_help, (const char* utf8), { Module.page.help(UTF8ToString(utf8)); });

// Hands over the output not yet sent, as page_next_input does, and waits until the person
// asks to start again.
EM_ASYNC_JS(void, page_ended, (const char* output, int size), {
  await Module.page.ended(HEAPU8.slice(output, output + size));
});
// clang-format on

namespace web {

textscreen::Key PageBackend::read_key(const textscreen::Canvas& canvas, int col, int row) {
  output_.update(unsent_, canvas, std::pair{col, row});
  for (;;) {
    // Each piece the page hands over is whole keys: a lone Escape, say, need not wait for more.
    const std::optional<textscreen::Key> key = keys_.next_typed_or_flush();
    if (key && key->kind == textscreen::KeyKind::Redraw) {
      output_.forget();  // Ctrl-L: every row is sent again
      output_.update(unsent_, canvas, std::pair{col, row});
    } else if (key) {
      return *key;
    } else {
      char* typed = page_next_input(unsent_.data(), static_cast<int>(unsent_.size()));
      unsent_.clear();
      keys_.append(typed);
      std::free(typed);
    }
  }
}

textscreen::Key PageBackend::read_key_without_cursor(const textscreen::Canvas& canvas, int col,
                                                     int row) {
  unsent_ += "\x1b[?25l";
  textscreen::Key key = read_key(canvas, col, row);
  unsent_ += "\x1b[?25h";
  return key;
}

void PageBackend::bell(const textscreen::Canvas& canvas) {
  output_.update(unsent_, canvas, std::nullopt);
  page_bell();
}

void PageBackend::wait_for_restart() {
  page_ended(unsent_.data(), static_cast<int>(unsent_.size()));
  unsent_.clear();
  output_.forget();
  keys_ = textscreen::KeyDecoder{};
}

void PageBackend::show_help(const std::string& utf8) { page_help(utf8.c_str()); }

void PageBackend::set_highlights() {
  page_highlights(web::highlight_css(true).c_str(), web::highlight_css(false).c_str());
}

}  // namespace web
