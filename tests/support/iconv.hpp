// glibc's iconv, as the reference that the program's own conversions are checked against.
#pragma once

#include <iconv.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace test_support {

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

}  // namespace test_support
