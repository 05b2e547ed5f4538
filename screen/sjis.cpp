#include "screen/sjis.hpp"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "screen/strings.hpp"

namespace textscreen {
namespace {

static_assert(sizeof(wchar_t) == 4, "wide characters are taken to be UCS-4, as on glibc");

// One conversion direction, opened on first use and kept for the run.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open reports failure as (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of in, or nothing: a partial character is a failure too.
  std::optional<std::string> convert(const void* in, std::size_t in_len) {
    if (!ok()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
    std::array<char, 16> out{};
    auto* src = const_cast<char*>(static_cast<const char*>(in));
    char* dst = out.data();
    std::size_t src_left = in_len;
    std::size_t dst_left = out.size();
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1))
      return std::nullopt;
    if (src_left != 0) return std::nullopt;
    return std::string(out.data(), out.size() - dst_left);
  }

 private:
  iconv_t cd_;
};

Converter& to_wide() {
  static Converter c("WCHAR_T", "CP932");
  return c;
}
Converter& to_sjis() {
  static Converter c("CP932", "WCHAR_T");
  return c;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::size_t decode_utf8(std::string_view s, std::size_t i, wchar_t& wc) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if (b0 < 0x80) {
    wc = static_cast<wchar_t>(b0);
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  wc = static_cast<wchar_t>(cp);
  return len;
}

std::optional<wchar_t> wide_from_sjis(std::string_view one_char) {
  auto out = to_wide().convert(one_char.data(), one_char.size());
  if (!out || out->size() != sizeof(wchar_t)) return std::nullopt;
  wchar_t wc = 0;
  std::memcpy(&wc, out->data(), sizeof wc);
  return wc;
}

std::optional<std::string> sjis_from_wide(wchar_t wc) {
  auto out = to_sjis().convert(&wc, sizeof wc);
  if (!out || out->empty()) return std::nullopt;
  return out;
}

std::string sjis_from_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    wchar_t wc = 0;
    const std::size_t len = decode_utf8(utf8, i, wc);
    auto sjis = len != 0 ? sjis_from_wide(wc) : std::nullopt;
    if (!sjis) throw std::runtime_error("text cannot be held in Shift_JIS (CP932)");
    out += *sjis;
    i += len;
  }
  return out;
}

std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto len = static_cast<std::size_t>(sjis_char_length(sjis, i));
    const auto wc = wide_from_sjis(sjis.substr(i, len));
    if (wc && *wc >= 0x20 && *wc != 0x7F) {
      append_utf8(out, static_cast<std::uint32_t>(*wc));
    } else {
      out.append(len, '?');
    }
    i += len;
  }
  return out;
}

bool sjis_conversion_available() { return to_wide().ok() && to_sjis().ok(); }

}  // namespace textscreen
