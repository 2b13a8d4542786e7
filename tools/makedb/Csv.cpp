// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader.
#include "tools/makedb/Csv.h"

#include <fstream>
#include <sstream>

namespace makedb {
namespace {

// Splits the text into records of fields; quotes may hold commas and line breaks.
std::vector<std::pair<int, std::vector<std::string>>> records(const std::string& text,
                                                              const std::string& name) {
    std::vector<std::pair<int, std::vector<std::string>>> out;
    std::vector<std::string> fields;
    std::string field;
    // While this is set, commas and line breaks are data, so only a closing quote or the end of
    // the text ends the field.
    bool quoted = false;
    // Tells a blank line, which gives no record, from a line holding only "" (one empty field) or
    // a lone comma (two empty fields).
    bool any = false;
    int line = 1;
    // The line on which the current record began. A quoted line break advances line but not start,
    // so messages point at the record's beginning.
    int start = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote stands for one, so "a ""b""" becomes a "b"; the pair must be tested
            // before the closing quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in ab"c it is an ordinary character.
        if (c == '"' && field.empty()) {
            quoted = any = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one line break, otherwise every such line would advance the count by
            // two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (any || !field.empty()) {
                fields.push_back(std::move(field));
                out.emplace_back(start, std::move(fields));
            }
            // The moved-from containers have an unspecified content, so they are cleared before
            // the next record.
            fields.clear();
            field.clear();
            any = false;
            start = ++line;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted)
        throw CsvError(name + ":" + std::to_string(start) + ": unterminated quoted field");
    // The last record may end without a line break.
    if (any || !field.empty()) {
        fields.push_back(std::move(field));
        out.emplace_back(start, std::move(fields));
    }
    return out;
}

} // namespace

const std::string& CsvRow::at(const std::string& name) const {
    auto it = fields.find(name);
    if (it == fields.end())
        throw CsvError("line " + std::to_string(line) + ": no column " + name);
    return it->second;
}

std::vector<CsvRow> parseCsv(const std::string& text, const std::string& name) {
    auto recs = records(text, name);
    // A text of blank lines alone also ends here, while a header with no rows below it gives an
    // empty result.
    if (recs.empty())
        throw CsvError(name + ": no header row");
    const std::vector<std::string> header = recs.front().second;
    std::vector<CsvRow> rows;
    for (std::size_t r = 1; r < recs.size(); ++r) {
        const auto& [line, fields] = recs[r];
        // Equal counts keep fields[f] within bounds below; under a three-column header, the row
        // a,b is refused.
        if (fields.size() != header.size())
            throw CsvError(name + ":" + std::to_string(line) + ": " + std::to_string(fields.size()) +
                           " fields where the header has " + std::to_string(header.size()));
        CsvRow row;
        row.line = line;
        for (std::size_t f = 0; f < header.size(); ++f)
            row.fields[header[f]] = fields[f];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CsvRow> readCsv(const std::string& path) {
    // Binary mode passes the line endings on unchanged; records() takes CR LF, LF and CR alike.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CsvError("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseCsv(ss.str(), path);
}

} // namespace makedb
