// results.cpp: the bytes of a results file.
#include "driver/results.h"

std::string results_file_bytes(const std::string &input, const std::string &corrected,
                               const std::string &sets)
{
    std::string out;
    out.reserve(227 + input.size() + corrected.size() + sets.size());
    out += RESULTS_HEADING_INPUT;
    out += "\r\n\r\n\r\n";
    out += input;
    out += RESULTS_HEADING_CORRECTED;
    out += "\r\n\r\n";
    out += corrected;
    out += "\r\n\r\n\r\n";
    out += RESULTS_HEADING_SETS;
    out += "\r\n\r\n";
    out += sets;
    return out;
}
