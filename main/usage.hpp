// The program's usage, as --help prints it, in Japanese then in English. Most of it is the
// same on every system; what the program is run in, the keys only one system has and where to
// read more are the platform's own lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace squaring {

struct UsagePlatform {
  // Each a list of whole lines, without their line ends.
  std::vector<std::string_view> about_ja;  // what the program is, after the usage line
  std::vector<std::string_view> keys_ja;   // keys beyond those of every system
  std::vector<std::string_view> more_ja;   // the closing lines: the number kept, more to read
  std::vector<std::string_view> about_en;
  std::vector<std::string_view> keys_en;
  std::vector<std::string_view> more_en;
  // The options in the usage line; a platform may have one more of its own.
  std::string_view options = "[--help | --version]";
};

// The usage in UTF-8, each line ended by line_end.
std::string usage_text(const UsagePlatform& platform, std::string_view line_end);

}  // namespace squaring
