#pragma once
// One field of a CSV line as every export of the program writes it: quoted
// when it holds a separator, a quote, a line break or blanks at either end.

#include <string>
#include <string_view>

inline std::string CsvText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\v\f";
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (kBlanks.find(text.front()) != std::string_view::npos ||
                                          kBlanks.find(text.back()) != std::string_view::npos));
    if (!quote) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}
