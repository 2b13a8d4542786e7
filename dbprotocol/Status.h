// SPDX-License-Identifier: GPL-3.0-or-later
// Every status a database call can give, one table: the ones the client makes itself and the ones
// dbserver answers. They lie apart, so that a caller can always tell who refused a call; the start
// errors (low word 0xFFFD, high word LoadModule's result) are the client's too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dbprotocol {

using Status = std::int32_t;

inline constexpr Status OK = 0;

enum class Side : std::uint8_t { Client, Server };

// One row a status: who makes it, its name in code (ST_ and the name), its number and what it means.
// A new status is one row here, one row in the help's page of error codes and one in dbserver's README.
//
//   ROW(side,  name,               number, meaning)
#define DBPROTOCOL_STATUSES(ROW)                                                                          \
    /* The client's own: nothing reached a server, or no server could be had. */                         \
    ROW(Client, NAME_TOO_LONG,      -5,  "a name is longer than its field; nothing was sent")              \
    ROW(Client, NO_MEMORY,          -4,  "a request, data or key block cannot be allocated or locked")    \
    ROW(Client, NO_BUFFER,          -2,  "the operation carries no buffer; nothing was sent")              \
    ROW(Client, NO_SERVER,          -1,  "no live server window, or the message could not be delivered")  \
    ROW(Client, ALREADY_SERVED,     12,  "a server already serves that database; nothing was started")    \
    /* Answers that are not failures of the server: the caller asked for something that is not there. */ \
    ROW(Server, END,                100, "end of the records")                                             \
    ROW(Server, NOT_FOUND,          101, "no record with that key")                                        \
    ROW(Server, NO_CURRENT,         102, "no record of that type read last")                               \
    /* Refused requests: nothing was changed. */                                                          \
    ROW(Server, BAD_REQUEST_BLOCK,  110, "request block stale, too small or not the sender's")             \
    ROW(Server, BAD_OPERATION,      111, "operation number outside 0..29")                                 \
    ROW(Server, NAME_UNTERMINATED,  112, "a name is not terminated inside its field")                      \
    ROW(Server, UNKNOWN_RECORD,     113, "record type not in the dictionary")                              \
    ROW(Server, UNKNOWN_KEY,        114, "key not declared for the record type")                           \
    ROW(Server, BAD_DATA_BLOCK,     115, "data block stale, smaller than the record or not the sender's")  \
    ROW(Server, BAD_KEY_BLOCK,      116, "key block stale, smaller than the key or not the sender's")      \
    ROW(Server, NOT_SUPPORTED,      117, "operation not supported")                                        \
    ROW(Server, NO_SETS,            118, "the dictionary declares no sets")                                \
    ROW(Server, NOT_OPEN,           119, "no database open")                                               \
    ROW(Server, ALREADY_OPEN,       120, "this server already serves a database")                          \
    ROW(Server, NOT_OPENER,         121, "the database is served to the program that opened it only")      \
    ROW(Server, LATE,               122, "the change was not done by its caller's deadline; nothing was changed") \
    /* The database cannot be used. */                                                                    \
    ROW(Server, BAD_PATH,           130, "directory and database name make no usable path")                \
    ROW(Server, NO_DICTIONARY,      131, "the dictionary cannot be read")                                  \
    ROW(Server, BAD_DICTIONARY,     132, "the dictionary is malformed")                                    \
    ROW(Server, NOT_A_DATABASE,     133, "the data file is not a database")                                \
    ROW(Server, DATA_MISMATCH,      134, "the data file does not match the dictionary")                    \
    ROW(Server, STORAGE,            135, "the record store failed")                                        \
    ROW(Server, NO_DATA_FILE,       136, "the dictionary has no data file beside it")

#define DBPROTOCOL_STATUS_CONSTANT(side, name, number, meaning) inline constexpr Status ST_##name = number;
DBPROTOCOL_STATUSES(DBPROTOCOL_STATUS_CONSTANT)
#undef DBPROTOCOL_STATUS_CONSTANT

struct StatusEntry {
    Side side;
    Status value;
    std::string_view name;
    std::string_view meaning;
};

inline constexpr auto STATUSES = std::to_array<StatusEntry>({
#define DBPROTOCOL_STATUS_ROW(side, name, number, meaning) {Side::side, number, #name, meaning},
    DBPROTOCOL_STATUSES(DBPROTOCOL_STATUS_ROW)
#undef DBPROTOCOL_STATUS_ROW
});

// ---- Start errors: the server program could not be started ----
inline constexpr std::uint16_t START_ERROR_LOW = 0xFFFD; // low word of a start error; high word LoadModule's

constexpr Status startError(std::uint16_t loadModuleResult) {
    return static_cast<Status>(static_cast<std::uint32_t>(START_ERROR_LOW) |
                               (static_cast<std::uint32_t>(loadModuleResult) << 16));
}
constexpr bool isStartError(Status s) {
    return (static_cast<std::uint32_t>(s) & 0xFFFFu) == START_ERROR_LOW;
}

// The row of a status, nullptr for OK, a start error or a number no one gives.
constexpr const StatusEntry* findStatus(Status s) {
    for (const auto& e : STATUSES)
        if (e.value == s)
            return &e;
    return nullptr;
}

// True when a status is one the client makes itself (a start error included).
constexpr bool isClientStatus(Status s) {
    const StatusEntry* e = findStatus(s);
    return isStartError(s) || (e && e->side == Side::Client);
}

// Every number once, none of them OK or a start error.
constexpr bool statusesApart() {
    for (std::size_t i = 0; i < STATUSES.size(); ++i) {
        if (STATUSES[i].value == OK || isStartError(STATUSES[i].value))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (STATUSES[j].value == STATUSES[i].value || STATUSES[j].name == STATUSES[i].name)
                return false;
    }
    return true;
}
static_assert(statusesApart(), "two statuses share a number or a name, or one reads as OK or a start error");

} // namespace dbprotocol
