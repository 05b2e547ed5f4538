// The process locale, and the variables that choose one, as a test found them: set what the
// test needs through the guard, and everything is put back when it goes, so that no later
// test runs in a locale it did not choose.
#pragma once

#include <stdlib.h>  // setenv, unsetenv

#include <array>
#include <clocale>
#include <optional>
#include <string>

namespace test_support {

class LocaleGuard {
 public:
  LocaleGuard() : before_(std::setlocale(LC_ALL, nullptr)) {
#ifndef _WIN32
    for (std::size_t i = 0; i < kVariables.size(); ++i)
      if (const char* value = std::getenv(kVariables[i])) variables_[i] = value;
#endif
  }
  // The process locale set to name for the guard's life; ok() says whether it could be.
  explicit LocaleGuard(const char* name) : LocaleGuard() {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~LocaleGuard() {
    std::setlocale(LC_ALL, before_.c_str());
#ifndef _WIN32
    for (std::size_t i = 0; i < kVariables.size(); ++i) set(kVariables[i], variables_[i]);
#endif
  }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

  bool ok() const { return ok_; }

#ifndef _WIN32
  // LC_ALL, LC_CTYPE or LANG set to value, or unset for nullopt.
  static void set(const char* variable, const std::optional<std::string>& value) {
    if (value) {
      setenv(variable, value->c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }
#endif

 private:
  static constexpr std::array<const char*, 3> kVariables = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string before_;  // the locale's name as setlocale gave it, copied before it changes
  std::array<std::optional<std::string>, 3> variables_;
  bool ok_ = false;
};

}  // namespace test_support
