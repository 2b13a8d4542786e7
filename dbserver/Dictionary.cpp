// SPDX-License-Identifier: GPL-3.0-or-later
// Parser of the database dictionary.
#include "dbserver/Dictionary.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbserver {
namespace {

// Turns dictionary text into record and key definitions, and cuts key values out of record bytes
// by those definitions. loadDictionary reads a whole file into memory and passes its text to
// parseDictionary, which runs a fresh Parser over it line by line. The Parser fills a single
// Dictionary, and a key line applies to the record added last, so the order of lines matters. Its
// parsing steps return an empty string for success or a reason, and the first reason ends the
// parse.
constexpr std::size_t MAX_RECORD_SIZE = 32767;
constexpr std::size_t MAX_FILE_SIZE = 64 * 1024;

// The words are views into the line, so they are valid only while the dictionary text is.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        // Blanks at the end of a line leave i == j here, and no empty word is added to upset the
        // word counts.
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// With only ASCII letters, digits and "_" let through, RecordStore can put a name between double
// quotes in its SQL without escaping.
bool isName(std::string_view s, std::size_t maxLen) {
    if (s.empty() || s.size() > maxLen)
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Takes decimal digits only, with no sign or blank. The limit of five characters keeps values to
// 99999, so adding two of them cannot overflow; it also refuses "000008".
std::optional<std::size_t> number(std::string_view s) {
    std::size_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || s.size() > 5)
        return std::nullopt;
    return v;
}

// Checks that every record is complete; gives the first fault.
std::string closeRecord(const RecordDef& r) {
    // A record can be checked for this only when the next record line or the end of the text shows
    // that no more keys follow.
    if (r.keys.empty())
        return "record type " + r.name + " declares no key";
    return {};
}

class Parser {
  public:
    Result<Dictionary> run(std::string_view text) {
        std::size_t lineNo = 0;
        while (!text.empty()) {
            const std::size_t nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            // A last line without a newline leaves the text empty, which ends the loop.
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // A "#" starts a comment even inside a word: "key pos#x" is read as "key pos".
            if (const auto hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            if (std::string why = parseLine(words(line)); !why.empty())
                return Result<Dictionary>::fail(ST_BAD_DICTIONARY,
                                                "line " + std::to_string(lineNo) + ": " + why);
        }
        if (dict_.records.empty())
            return Result<Dictionary>::fail(ST_BAD_DICTIONARY, "no record type declared");
        // No later record line closes the last record, so it is checked here.
        if (std::string why = closeRecord(dict_.records.back()); !why.empty())
            return Result<Dictionary>::fail(ST_BAD_DICTIONARY, why);
        return std::move(dict_);
    }

  private:
    std::string parseLine(const std::vector<std::string_view>& w) {
        if (w.empty())
            return {};
        if (w[0] == "record")
            return parseRecord(w);
        if (w[0] == "key")
            return parseKey(w);
        return "unknown declaration \"" + std::string(w[0]) + "\"";
    }

    std::string parseRecord(const std::vector<std::string_view>& w) {
        if (w.size() != 3)
            return "expected: record NAME SIZE";
        // Closes the record before it, so a missing key is reported with the number of this line.
        if (!dict_.records.empty())
            if (std::string why = closeRecord(dict_.records.back()); !why.empty())
                return why;
        if (!isName(w[1], dbprotocol::request::NAME1_MAX))
            return "bad record type name \"" + std::string(w[1]) + "\"";
        if (dict_.findRecord(w[1]))
            return "record type " + std::string(w[1]) + " declared twice";
        const auto size = number(w[2]);
        if (!size || *size == 0 || *size > MAX_RECORD_SIZE)
            return "record size must be 1 to 32767 bytes";
        dict_.records.push_back(RecordDef{std::string(w[1]), *size, {}});
        return {};
    }

    std::string parseKey(const std::vector<std::string_view>& w) {
        if (w.size() != 5)
            return "expected: key NAME text|int16 OFFSET WIDTH";
        if (dict_.records.empty())
            return "key before any record";
        // The reference holds because nothing is added to the records while a key is parsed.
        RecordDef& r = dict_.records.back();
        if (!isName(w[1], dbprotocol::request::NAME2_MAX))
            return "bad key name \"" + std::string(w[1]) + "\"";
        if (r.keys.size() == MAX_KEYS_PER_RECORD)
            return "record type " + r.name + " has too many keys";
        if (r.findKey(w[1]))
            return "key " + std::string(w[1]) + " declared twice";
        KeyDef k;
        k.name = std::string(w[1]);
        if (w[2] == "text")
            k.type = KeyType::Text;
        else if (w[2] == "int16")
            k.type = KeyType::Int16;
        else
            return "key type must be text or int16";
        const auto offset = number(w[3]);
        const auto width = number(w[4]);
        if (!offset || !width || *width == 0)
            return "bad key offset or width";
        if (k.type == KeyType::Int16 && *width != 2)
            return "an int16 key is 2 bytes wide";
        // Both ends count: in a record of 28 bytes, offset 8 with width 20 ends at 28 and fits,
        // while offset 9 is refused.
        if (*offset + *width > r.size)
            return "key " + k.name + " does not lie inside its record";
        k.offset = *offset;
        k.width = *width;
        // The place in this list is the index findKey gives. RecordStore also compares the keys in
        // this order with the stored layout, so reordering the lines of an existing record type
        // makes its data file mismatch.
        r.keys.push_back(std::move(k));
        return {};
    }

    Dictionary dict_;
};

} // namespace

std::optional<std::size_t> RecordDef::findKey(std::string_view keyName) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == keyName)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> Dictionary::findRecord(std::string_view recordName) const {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].name == recordName)
            return i;
    return std::nullopt;
}

// The result copies the names, so the text need not outlive the call.
Result<Dictionary> parseDictionary(std::string_view text) {
    return Parser().run(text);
}

Result<Dictionary> loadDictionary(const std::filesystem::path& file) {
    using R = Result<Dictionary>;
    // Opened without blocking and taken only when it is a regular file: a FIFO, a terminal or a
    // device named as the dictionary would otherwise hold the server in its open or its read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return R::fail(ST_NO_DICTIONARY, "cannot read " + file.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R::fail(ST_NO_DICTIONARY, file.string() + " is not a regular file");
    }
    // One byte beyond the limit tells a file of exactly 65536 bytes, which is accepted, from a
    // larger one, without reading the rest of it.
    std::string text(MAX_FILE_SIZE + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Kept because close may change errno before the message is built.
            const int e = errno;
            ::close(fd);
            return R::fail(ST_NO_DICTIONARY, "cannot read " + file.string() + ": " + std::strerror(e));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts off the unused zero bytes first; otherwise the search for a zero byte below would
    // refuse every file shorter than the buffer.
    text.resize(got);
    if (text.size() > MAX_FILE_SIZE)
        return R::fail(ST_BAD_DICTIONARY, file.string() + " is too large for a dictionary");
    if (text.find('\0') != std::string::npos)
        return R::fail(ST_BAD_DICTIONARY, file.string() + " is not a text file");
    return parseDictionary(text);
}

// A text value is a view into the field, not a copy, so the field must outlive it.
KeyValue keyValueOf(const KeyDef& key, std::span<const std::uint8_t> field) {
    KeyValue v;
    v.type = key.type;
    if (key.type == KeyType::Int16) {
        // The low byte comes first: bytes 2C 01 give 300, and FF FF give -1.
        v.number = static_cast<std::int16_t>(field[0] | (field[1] << 8));
        return v;
    }
    // Bytes after the first zero do not count: "abc", a zero and leftovers in a field of 8 give a
    // text of 3 bytes.
    const void* nul = std::memchr(field.data(), 0, key.width);
    const std::size_t n =
        nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field.data()) : key.width;
    v.text = field.first(n);
    return v;
}

} // namespace dbserver
