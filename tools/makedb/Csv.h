// SPDX-License-Identifier: GPL-3.0-or-later
// A small reader of the gazetteer's CSV files: one header row, fields separated by commas, a field
// holding a comma or a quote enclosed in double quotes (a quote inside doubled).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace makedb {

struct CsvError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One row, its fields by the header's names; line is the row's line in the file.
struct CsvRow {
    int line = 0;
    std::map<std::string, std::string> fields;
    const std::string& at(const std::string& name) const;
};

// Reads the whole file. Throws CsvError naming the file and line for an unterminated quote, a row
// whose field count differs from the header's, or a file that cannot be read.
std::vector<CsvRow> readCsv(const std::string& path);
std::vector<CsvRow> parseCsv(const std::string& text, const std::string& name);

} // namespace makedb
