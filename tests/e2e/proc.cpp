#include "proc.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

// The fields of /proc/PID/stat from the third (the state) on: the second, the command's name
// in parentheses, may itself hold blanks and parentheses, so the fields start after the last
// ")".
std::optional<std::vector<std::string>> stat_fields(int pid) {
  const auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  const auto close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream in(stat->substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// Field n of /proc/PID/stat as man proc numbers them (from 1), or "" when there is none.
std::string stat_field(const std::vector<std::string>& fields, std::size_t n) {
  return n >= 3 && n - 3 < fields.size() ? fields[n - 3] : "";
}

}  // namespace

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool process_running(int pid) {
  const auto fields = stat_fields(pid);
  return fields && !fields->empty() && stat_field(*fields, 3) != "Z";
}

long cpu_ticks(int pid) {
  const auto fields = stat_fields(pid);
  if (!fields) return -1;
  return std::atol(stat_field(*fields, 14).c_str()) +  // utime
         std::atol(stat_field(*fields, 15).c_str());   // stime
}

long resident_kib(int pid) {
  const auto status = read_file("/proc/" + std::to_string(pid) + "/status");
  if (!status) return -1;
  const auto at = status->find("VmRSS:");
  return at == std::string::npos ? -1 : std::atol(status->c_str() + at + 6);
}

int terminal_foreground_group(int pid) {
  const auto fields = stat_fields(pid);
  if (!fields) return -1;
  const std::string tpgid = stat_field(*fields, 8);
  return tpgid.empty() ? -1 : std::atoi(tpgid.c_str());
}

}  // namespace e2e
