// The built-in CP932 table against glibc's iconv, which the terminal program converted with
// before: every one- and two-byte code, and every character, must convert as iconv has it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "encoding/sjis.hpp"

namespace {

using encoding::sjis_from_wide;
using encoding::wide_from_sjis;

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's way of failing
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // All of in converted, or nullopt.
  std::optional<std::string> convert(const void* in, std::size_t in_len) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::array<char, 16> out{};
    auto* src = const_cast<char*>(static_cast<const char*>(in));
    char* dst = out.data();
    std::size_t src_left = in_len;
    std::size_t dst_left = out.size();
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) ||
        src_left != 0)
      return std::nullopt;
    return std::string(out.data(), out.size() - dst_left);
  }

 private:
  iconv_t cd_;
};

std::optional<wchar_t> glibc_wide(Iconv& cd, const std::string& code) {
  const auto out = cd.convert(code.data(), code.size());
  if (!out || out->size() != sizeof(wchar_t)) return std::nullopt;
  wchar_t wc = 0;
  std::memcpy(&wc, out->data(), sizeof wc);
  return wc;
}

std::optional<std::string> glibc_sjis(Iconv& cd, wchar_t wc) {
  auto out = cd.convert(&wc, sizeof wc);
  if (!out || out->empty()) return std::nullopt;
  return out;
}

TEST(Cp932Glibc, EveryCodeConvertsAsIconvHasIt) {
  Iconv cd("WCHAR_T", "CP932");
  ASSERT_TRUE(cd.ok()) << "glibc's iconv has no CP932 here";
  int differ = 0;
  for (int first = 0; first < 0x100; ++first) {
    const std::string one(1, static_cast<char>(first));
    if (wide_from_sjis(one) != glibc_wide(cd, one) && ++differ <= 10) ADD_FAILURE() << first;
    for (int second = 0; second < 0x100; ++second) {
      const std::string two{static_cast<char>(first), static_cast<char>(second)};
      if (wide_from_sjis(two) != glibc_wide(cd, two) && ++differ <= 10)
        ADD_FAILURE() << "code " << first << " " << second;
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(Cp932Glibc, EveryCharacterConvertsAsIconvHasIt) {
  Iconv cd("CP932", "WCHAR_T");
  ASSERT_TRUE(cd.ok()) << "glibc's iconv has no CP932 here";
  int differ = 0;
  int converted = 0;
  for (wchar_t wc = 0; wc <= 0x110000; ++wc) {
    const auto ours = sjis_from_wide(wc);
    converted += ours ? 1 : 0;
    if (ours != glibc_sjis(cd, wc) && ++differ <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(wc);
  }
  EXPECT_EQ(sjis_from_wide(-1), std::nullopt);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(converted, 9000);  // the loop did reach the table
}

}  // namespace
