// SPDX-License-Identifier: GPL-3.0-or-later
// The statuses dbserver answers, one table. They lie apart from the values the client makes itself
// (-5, -4, -2, -1, 12 and the start errors whose low word is 0xFFFD), so that a caller can always tell
// who refused a call.
#pragma once

#include "dbclient/Protocol.h"

#include <array>
#include <string>
#include <utility>
#include <variant>

namespace dbserver {

using Status = dbclient::Status;

inline constexpr Status OK = 0;
// Answers that are not failures of the server: the caller asked for something that is not there.
inline constexpr Status ST_END = 100;        // no record left in that direction
inline constexpr Status ST_NOT_FOUND = 101;  // no record with that key value
inline constexpr Status ST_NO_CURRENT = 102; // no record of that type was read (or it was deleted)
// Refused requests: nothing was changed.
inline constexpr Status ST_BAD_REQUEST_BLOCK = 110; // request block stale, too small or not the sender's
inline constexpr Status ST_BAD_OPERATION = 111;     // operation number outside 0..29
inline constexpr Status ST_NAME_UNTERMINATED = 112; // a name runs to the end of its field
inline constexpr Status ST_UNKNOWN_RECORD = 113;    // record type not in the dictionary
inline constexpr Status ST_UNKNOWN_KEY = 114;       // key not declared for that record type
inline constexpr Status ST_BAD_DATA_BLOCK = 115;    // data block stale, too small or not the sender's
inline constexpr Status ST_BAD_KEY_BLOCK = 116;     // key block stale, too small or not the sender's
inline constexpr Status ST_NOT_SUPPORTED = 117;     // operations 3, 4 and 9
inline constexpr Status ST_NO_SETS = 118;           // operations 19 to 29: the dictionary declares no sets
inline constexpr Status ST_NOT_OPEN = 119;          // a record operation before the open
inline constexpr Status ST_ALREADY_OPEN = 120;      // a second open on a serving server
inline constexpr Status ST_NOT_OPENER = 121;        // a request from a program other than the opener
// The database cannot be used.
inline constexpr Status ST_BAD_PATH = 130;       // directory and database name make no usable path
inline constexpr Status ST_NO_DICTIONARY = 131;  // the dictionary file cannot be read
inline constexpr Status ST_BAD_DICTIONARY = 132; // the dictionary is malformed
inline constexpr Status ST_NOT_A_DATABASE = 133; // the data file is not a database of ours
inline constexpr Status ST_DATA_MISMATCH = 134;  // the data file's layouts differ from the dictionary
inline constexpr Status ST_STORAGE = 135;        // the record store failed (disk, lock, corruption)
inline constexpr Status ST_NO_DATA_FILE = 136;   // the dictionary has no data file beside it

inline constexpr auto SERVER_STATUSES = std::to_array<dbclient::StatusEntry>({
    {ST_END, "END", "end of the records"},
    {ST_NOT_FOUND, "NOT_FOUND", "no record with that key"},
    {ST_NO_CURRENT, "NO_CURRENT", "no record of that type read last"},
    {ST_BAD_REQUEST_BLOCK, "BAD_REQUEST_BLOCK", "request block stale, too small or not the sender's"},
    {ST_BAD_OPERATION, "BAD_OPERATION", "operation number outside 0..29"},
    {ST_NAME_UNTERMINATED, "NAME_UNTERMINATED", "a name is not terminated inside its field"},
    {ST_UNKNOWN_RECORD, "UNKNOWN_RECORD", "record type not in the dictionary"},
    {ST_UNKNOWN_KEY, "UNKNOWN_KEY", "key not declared for the record type"},
    {ST_BAD_DATA_BLOCK, "BAD_DATA_BLOCK", "data block stale, smaller than the record or not the sender's"},
    {ST_BAD_KEY_BLOCK, "BAD_KEY_BLOCK", "key block stale, smaller than the key or not the sender's"},
    {ST_NOT_SUPPORTED, "NOT_SUPPORTED", "operation not supported"},
    {ST_NO_SETS, "NO_SETS", "the dictionary declares no sets"},
    {ST_NOT_OPEN, "NOT_OPEN", "no database open"},
    {ST_ALREADY_OPEN, "ALREADY_OPEN", "this server already serves a database"},
    {ST_NOT_OPENER, "NOT_OPENER", "the database is served to the program that opened it only"},
    {ST_BAD_PATH, "BAD_PATH", "directory and database name make no usable path"},
    {ST_NO_DICTIONARY, "NO_DICTIONARY", "the dictionary cannot be read"},
    {ST_BAD_DICTIONARY, "BAD_DICTIONARY", "the dictionary is malformed"},
    {ST_NOT_A_DATABASE, "NOT_A_DATABASE", "the data file is not a database"},
    {ST_DATA_MISMATCH, "DATA_MISMATCH", "the data file does not match the dictionary"},
    {ST_STORAGE, "STORAGE", "the record store failed"},
    {ST_NO_DATA_FILE, "NO_DATA_FILE", "the dictionary has no data file beside it"},
});

constexpr bool apartFromClient() {
    for (const auto& e : SERVER_STATUSES)
        if (e.value == OK || dbclient::isClientStatus(e.value))
            return false;
    return true;
}
static_assert(apartFromClient(), "a server status collides with a client status");

// A value or a failure status with its explanation, for the server's own steps.
template <typename T> class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    static Result fail(Status status, std::string why) { return Result(Failure{status, std::move(why)}); }
    bool ok() const { return v_.index() == 0; }
    T& value() { return std::get<0>(v_); }
    Status status() const { return ok() ? OK : std::get<1>(v_).status; }
    const std::string& why() const { return std::get<1>(v_).why; }

  private:
    struct Failure {
        Status status;
        std::string why;
    };
    explicit Result(Failure f) : v_(std::move(f)) {}
    std::variant<T, Failure> v_;
};

} // namespace dbserver
