// Arbitrary bytes from a terminal, in each of its charsets, through the key decoder in pieces of
// every size: whatever they are, they are all taken once no more is coming, and the same bytes
// as the text of an answer make that one answer and type nothing. An answer about the
// background goes on to the colour's reading.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/charset.hpp"
#include "screen/keys.hpp"
#include "terminal/background.hpp"

namespace {

using encoding::Charset;
using textscreen::Key;
using textscreen::KeyDecoder;
using textscreen::KeyKind;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<Key> decode(Charset charset, std::string_view bytes, std::size_t piece) {
  KeyDecoder decoder(charset);
  std::vector<Key> keys;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.append(bytes.substr(at, piece));
    while (auto key = decoder.next()) keys.push_back(*key);
  }
  while (auto key = decoder.flush()) keys.push_back(*key);
  if (decoder.partial() || decoder.partial_sequence()) fail("bytes left once none are coming");
  for (const Key& key : keys)
    if (key.kind == KeyKind::Reply && key.ch == U']' && key.body.rfind("11;", 0) == 0)
      (void)textscreen::is_dark(std::string_view(key.body).substr(3));
  return keys;
}

// The bytes less any that end a control string in this charset.
std::string as_string_text(Charset charset, std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x07 || b == 0x1B) continue;
    if (charset == Charset::EucJp && b == 0x9C) continue;
    if (charset == Charset::Utf8 && b == 0xC2) continue;
    text += c;
  }
  return text.substr(0, 4000);  // within the bound
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  constexpr Charset kCharsets[] = {Charset::Utf8, Charset::EucJp, Charset::ShiftJis};
  const Charset charset = kCharsets[data[0] % 3];
  const std::size_t piece = 1 + data[1] % 32;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  decode(charset, bytes, piece);

  const std::string text = as_string_text(charset, bytes);
  const std::vector<Key> keys = decode(charset, "1\x1b]" + text + "\x1b\\2", piece);
  const std::vector<Key> expected = {Key{KeyKind::Text, U'1'}, Key{KeyKind::Reply, U']', text},
                                     Key{KeyKind::Text, U'2'}};
  if (keys != expected) fail("an answer's text came out as something else");
  return 0;
}
