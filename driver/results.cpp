// results.cpp: the parts and the bytes of a results file.
#include "driver/results.h"

// Lays out a results file as ten views, which the byte builder then joins in order. The three
// texts are borrowed, so the strings passed in must outlive the array.
std::array<std::string_view, 10> results_file_parts(const std::string &input,
                                                    const std::string &corrected,
                                                    const std::string &sets)
{
    return {RESULTS_HEADING_INPUT,     "\r\n\r\n\r\n", input,
            RESULTS_HEADING_CORRECTED, "\r\n\r\n",     corrected,
            "\r\n\r\n\r\n",          RESULTS_HEADING_SETS, "\r\n\r\n",
            sets};
}

std::string results_file_bytes(const std::string &input, const std::string &corrected,
                               const std::string &sets)
{
    std::string out;
    // Three headings of 69 bytes and line breaks of 6, 4, 6 and 4 bytes make 227.
    out.reserve(227 + input.size() + corrected.size() + sets.size());
    for (std::string_view part : results_file_parts(input, corrected, sets))
        out += part;
    return out;
}
