#include "screen/locale.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>

namespace textscreen {

std::string_view codeset_of(std::string_view locale_name) {
  const std::size_t dot = locale_name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = locale_name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

encoding::Charset terminal_charset() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (auto named = encoding::charset_named(codeset_of(value))) return *named;
    break;  // the one setlocale would take names no charset of ours: ask the system
  }
  // A name such as "ja_JP" leaves the codeset to the locale's own definition.
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const auto asked = encoding::charset_named(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    if (asked) return *asked;
  }
  return encoding::Charset::Utf8;
}

}  // namespace textscreen
