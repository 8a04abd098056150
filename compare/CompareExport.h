#pragma once
// A comparison on paper: the rows as a CSV table (UTF-8 with a byte-order
// mark, comma separated, CRLF line ends, fields quoted where they need it, as
// the plot exports) and the commissioning report as an HTML page that the
// window prints or writes to PDF.

#include <string>
#include <vector>

#include "compare/Comparison.h"

// What the report says about the drive and the comparison.
struct ReportFacts {
    std::string motorType, firmware;  // empty: not read
    std::string axis, date;
    std::string leftTitle, rightTitle;
    std::string reportedTitle;  // the side compared with the defaults
};

// Parameter, name, unit, the two sides' values, verdict and the change in words.
std::string CompareCsv(const std::vector<CompareRow>& rows, const std::string& leftTitle,
                       const std::string& rightTitle, bool differencesOnly);

// "label: old → new; label: old → new"; empty for a row without coded changes.
std::string ChangeText(const CompareRow& row);

// `againstDefaults`: the reported side (left) compared with the defaults (right).
std::string ReportHtml(const ReportFacts& facts, const std::vector<CompareRow>& rows,
                       const std::vector<CompareRow>& againstDefaults);
