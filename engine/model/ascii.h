#pragma once
// Character classes of plain ASCII for the readers of names, labels and formats. Unlike
// std::isdigit and its kin they ignore the C locale and take any char, negative ones included.

namespace bondscape {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace bondscape
