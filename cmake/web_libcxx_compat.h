// SPDX-License-Identifier: MIT
#pragma once

// What emscripten 3.1.6's libc++ lacks of C++20 and the sources use, given to
// every source of the browser build: std::bit_cast (its clang has the
// builtin), two range algorithms, and from_chars and to_chars of floating
// point.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <type_traits>

#ifndef __cpp_lib_bit_cast
namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace ranges {

template <class Range, class Predicate>
bool any_of(const Range& range, Predicate predicate) {
    return std::any_of(std::begin(range), std::end(range), predicate);
}

template <class A, class B, class Predicate>
bool equal(const A& a, const B& b, Predicate predicate) {
    return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), predicate);
}

}  // namespace ranges

// As from_chars in its general format: no leading space, sign '+' or hex
// prefix; out of a float's range is result_out_of_range, the value kept.
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    const bool refused = first == last || *first == ' ' || *first == '\t' || *first == '\n' ||
                         *first == '+' ||
                         (last - first > 1 && first[0] == '0' && (first[1] | 0x20) == 'x');
    if (refused) return {first, errc::invalid_argument};
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const float parsed = strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

// General notation at a precision: printf's %g, which it is defined as.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    if (format != chars_format::general) return {last, errc::invalid_argument};
    const int written =
        snprintf(first, static_cast<size_t>(last - first), "%.*g", precision, value);
    if (written < 0 || written >= last - first) return {last, errc::value_too_large};
    return {first + written, errc()};
}

}  // namespace std
#endif
