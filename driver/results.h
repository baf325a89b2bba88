// results.h: the layout of a results file: three headed sections holding the input text, the
// corrected-grammar text and the FIRST and FOLLOW text, in CR LF runs. Used by the window's
// Save results and by qel-cli.
#pragma once
#include <array>
#include <string>
#include <string_view>

inline constexpr const char *RESULTS_HEADING_INPUT =
    "------------------------ Gramatyka wejsciowa ------------------------";
inline constexpr const char *RESULTS_HEADING_CORRECTED =
    "--- Gramatyka poprawiona wraz z symbolami pierwszymi i nastepnymi ---";
inline constexpr const char *RESULTS_HEADING_SETS =
    "-- Wyznaczone symbole pierwsze i nastepne dla gramatyki wejsciowej --";

// The file's ten parts in order: headings, CR LF runs and the three texts (borrowed).
std::array<std::string_view, 10> results_file_parts(const std::string &input,
                                                    const std::string &corrected,
                                                    const std::string &sets);
// The whole file: 227 bytes plus the lengths of the three texts, nothing before or after.
std::string results_file_bytes(const std::string &input, const std::string &corrected,
                               const std::string &sets);
