#include "web/page_backend.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

// The page's side, in web/site/page.js, is reached through Module.page.

// clang-format off
EM_JS(void, page_write, (const char32_t* text, int length), {
  Module.page.write(String.fromCodePoint.apply(null, HEAPU32.subarray(text >> 2, (text >> 2) + length)));
});

EM_JS(void, page_bell, (), { Module.page.bell(); });

// The next piece of what was typed, in UTF-8, in memory from malloc that the caller frees.
EM_ASYNC_JS(char*, page_next_input, (), {
  const text = await Module.page.nextInput();
  const size = lengthBytesUTF8(text) + 1;
  const bytes = _malloc(size);
  stringToUTF8(text, bytes, size);
  return bytes;
});

EM_JS(void, page_highlights, (const char* dark, const char* light), {
  Module.page.highlights(UTF8ToString(dark), UTF8ToString(light));
});

EM_JS(void, page_help, (const char* utf8), { Module.page.help(UTF8ToString(utf8)); });

EM_ASYNC_JS(void, page_ended, (), { await Module.page.ended(); });
// clang-format on

namespace web {
namespace {

void send(const std::u32string& text) {
  if (!text.empty()) page_write(text.data(), static_cast<int>(text.size()));
}

}  // namespace

textscreen::Key PageBackend::read_key(const textscreen::Canvas& canvas, int col, int row) {
  send(output_.update(canvas, std::pair{col, row}));
  for (;;) {
    // Each piece the page hands over is whole keys: a lone Escape, say, need not wait for more.
    const std::optional<textscreen::Key> key = keys_.next_typed_or_flush();
    if (key && key->kind == textscreen::KeyKind::Redraw) {
      output_.forget();  // Ctrl-L: every row is sent again
      send(output_.update(canvas, std::pair{col, row}));
    } else if (key) {
      return *key;
    } else {
      char* typed = page_next_input();
      keys_.append(typed);
      std::free(typed);
    }
  }
}

void PageBackend::bell(const textscreen::Canvas& canvas) {
  send(output_.update(canvas, std::nullopt));
  page_bell();
}

void PageBackend::wait_for_restart() {
  page_ended();
  output_.forget();
  keys_ = textscreen::KeyDecoder{};
}

void PageBackend::show_help(const std::string& utf8) { page_help(utf8.c_str()); }

void PageBackend::set_highlights() {
  page_highlights(web::highlight_css(true).c_str(), web::highlight_css(false).c_str());
}

}  // namespace web
