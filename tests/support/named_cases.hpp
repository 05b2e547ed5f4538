// Tables of test cases whose struct has a `name`: each test is named after its case, and the
// case is printed by that name rather than as the bytes of its fields.
//
// GoogleTest looks for a PrintTo beside the type it prints, and the case structs live in each
// test file's unnamed namespace; this header opens that same namespace, so that one template
// serves them all.
#pragma once

#include <ostream>
#include <string>

namespace {

// Chosen over GoogleTest's own printer for any type with a name, being the more constrained.
template <typename Case>
requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// For INSTANTIATE_TEST_SUITE_P: the test's name is its case's.
inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

}  // namespace
