// A table case's description as the name of its test: letters and digits kept, anything else
// an underscore ("CR NUL is one Enter" is CR_NUL_is_one_Enter).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace ruf::test {

inline std::string CaseName(std::string_view description) {
    std::string name;
    for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a `name`.
inline constexpr auto kCaseName = [](const auto& info) { return CaseName(info.param.name); };

}  // namespace ruf::test
