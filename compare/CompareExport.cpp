/*
 * Writes comparison rows as CSV text or as an HTML report. CSV text starts with one UTF-8
 * byte-order mark. Each line is comma-joined CsvText fields ending in CR LF. The HTML holds a
 * table of facts, then a table of values that differ from the defaults and a table of values that
 * differ between the two sides, all made of escaped cells. ChangeText joins a row's change lines
 * for both formats.
 */
#include "compare/CompareExport.h"

#include "compare/CompareTexts.h"
#include "protocol/CsvText.h"

namespace {

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty()) line += ',';
        line += CsvText(field);
    }
    // Every line ends in CR LF, the last one included.
    return line + "\r\n";
}

// Each character is looked at once, so an '&' that is put in never gets escaped again. Single
// quotes are left as they are.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Cells(const char* tag, const std::vector<std::string>& texts) {
    std::string row = "<tr>";
    for (const std::string& text : texts)
        row += std::string("<") + tag + ">" + Escaped(text) + "</" + tag + ">";
    return row + "</tr>\n";
}

std::string Fact(const char* label, const std::string& value) {
    // An empty fact shows the ReportUnknown text instead of a blank cell.
    return Cells("td", {label, value.empty() ? CompareText::ReportUnknown : value});
}

std::string Heading(const std::string& text) {
    return "<h2>" + Escaped(text) + "</h2>\n";
}

// A table of the differing rows; "none" when nothing differs.
std::string DifferenceTable(const std::vector<CompareRow>& rows, const std::string& leftTitle,
                            const std::string& rightTitle) {
    // With nothing differing, the table becomes a single paragraph.
    if (CountDiffering(rows) == 0) return "<p>" + std::string(CompareText::ReportNone) + "</p>\n";
    std::string table = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n";
    table += Cells("th", {CompareText::ColumnParameter, CompareText::ColumnName, leftTitle,
                          rightTitle, CompareText::ColumnVerdict, CompareText::ColumnChange});
    for (const CompareRow& row : rows) {
        if (!row.Differs()) continue;
        // Every row is expected to carry a def, since its name is read here.
        table += Cells("td", {row.shown, row.def->name, row.left, row.right,
                              VerdictText(row.verdict), ChangeText(row)});
    }
    return table + "</table>\n";
}

}  // namespace

std::string ChangeText(const CompareRow& row) {
    std::string text;
    for (const std::string& change : row.changes) {
        if (!text.empty()) text += CompareText::ChangeSeparator;
        text += change;
    }
    return text;
}

std::string CompareCsv(const std::vector<CompareRow>& rows, const std::string& leftTitle,
                       const std::string& rightTitle, bool differencesOnly) {
    // The UTF-8 byte-order mark, written once before the header.
    std::string csv = "\xEF\xBB\xBF";
    csv += CsvLine({CompareText::ColumnParameter, CompareText::ColumnName, CompareText::ColumnUnit,
                    leftTitle, rightTitle, CompareText::ColumnVerdict, CompareText::ColumnChange});
    for (const CompareRow& row : rows) {
        // Without differencesOnly every row is written, equal ones too.
        if (differencesOnly && !row.Differs()) continue;
        csv += CsvLine({row.shown, row.def->name, row.def->unit, row.left, row.right,
                        VerdictText(row.verdict), ChangeText(row)});
    }
    return csv;
}

std::string ReportHtml(const ReportFacts& facts, const std::vector<CompareRow>& rows,
                       const std::vector<CompareRow>& againstDefaults) {
    std::string html = "<html><head><meta charset=\"utf-8\"></head><body>\n";
    html += "<h1>" + std::string(CompareText::ReportTitle) + "</h1>\n<table>\n";
    html += Fact(CompareText::ReportMotor, facts.motorType);
    html += Fact(CompareText::ReportVersion, facts.firmware);
    html += Fact(CompareText::ReportAxis, facts.axis);
    html += Fact(CompareText::ReportDate, facts.date);
    html += Fact(CompareText::ReportLeft, facts.leftTitle);
    html += Fact(CompareText::ReportRight, facts.rightTitle);
    html += "</table>\n";
    // The first section compares the reported side with the defaults and is titled with that
    // side's name in parentheses; the second compares the two sides.
    html +=
        Heading(std::string(CompareText::ReportFromDefaults) + " (" + facts.reportedTitle + ")");
    html += DifferenceTable(againstDefaults, facts.reportedTitle, CompareText::ColumnDefault);
    html += Heading(CompareText::ReportBetweenSides);
    html += DifferenceTable(rows, facts.leftTitle, facts.rightTitle);
    return html + "</body></html>\n";
}
