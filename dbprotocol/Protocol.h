// SPDX-License-Identifier: GPL-3.0-or-later
// The database protocol between Orbis and dbserver, declared once: the server window's class, title
// and message, the operation numbers and kinds, the layout of the 105-byte request block, and the
// statuses the client makes itself. The client and the server both read these declarations.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dbclient {

// ---- The server window ----
inline constexpr std::string_view SERVER_CLASS = "CDBServerClass";
inline constexpr std::string_view SERVER_TITLE_PREFIX = "DBSERVER "; // then directory and database name
inline constexpr std::string_view SERVER_IDLE_TITLE = "DBSERVER";    // while it serves no database
inline constexpr std::string_view SERVER_MESSAGE = "CDBW";
// A trivial registered message the server answers with 0 without touching any block: the bare round
// trip that a request is measured against.
inline constexpr std::string_view PING_MESSAGE = "CDBW_PING";
inline constexpr std::string_view SERVER_PROGRAM = "dbserver.exe";

// ---- Operations ----
enum class Op : std::int16_t {
    Open = 0,
    Close = 1,
    Flush = 2,
    RecordGetCurrency = 3,
    RecordUpdCurrency = 4,
    RecordFindFirst = 5,
    RecordFindLast = 6,
    RecordFindNext = 7,
    RecordFindPrev = 8,
    RecordFindByKey = 9,
    RecordGetFirst = 10,
    RecordGetLast = 11,
    RecordGetNext = 12,
    RecordGetPrev = 13,
    RecordGetByKey = 14,
    RecordGetCurrent = 15,
    RecordAdd = 16,
    RecordUpdate = 17,
    RecordDelete = 18,
    SetFindFirst = 19,
    SetFindLast = 20,
    SetFindNext = 21,
    SetFindPrev = 22,
    SetGetFirst = 23,
    SetGetLast = 24,
    SetGetNext = 25,
    SetGetPrev = 26,
    SetGetOwner = 27,
    SetAdd = 28,
    SetDelete = 29,
};

inline constexpr int OPERATION_COUNT = 30;

// What a request of each kind carries besides its operation number.
struct Kind {
    bool name1;
    bool name2;
    bool dataBlock;
    bool keyBlock;
};

inline constexpr std::array<Kind, 7> KINDS = {{
    {false, false, false, false}, // 0: unused
    {false, false, false, false}, // 1: nothing
    {true, false, false, false},  // 2: first name
    {true, true, false, false},   // 3: both names
    {true, false, true, false},   // 4: first name, data block
    {true, true, true, false},    // 5: both names, data block
    {true, true, true, true},     // 6: both names, data and key blocks
}};

struct Operation {
    Op number;
    std::int16_t kind;
    std::string_view dbFunction;  // the DB... function
    std::string_view xdbFunction; // its XDB... twin, empty for kinds 1 to 3
};

inline constexpr std::array<Operation, OPERATION_COUNT> OPERATIONS = {{
    {Op::Open, 3, "DBOPEN", ""},
    {Op::Close, 1, "DBCLOSE", ""},
    {Op::Flush, 1, "DBFLUSH", ""},
    {Op::RecordGetCurrency, 4, "DBRECORDGETCURRENCY", "XDBRECORDGETCURRENCY"},
    {Op::RecordUpdCurrency, 4, "DBRECORDUPDCURRENCY", "XDBRECORDUPDCURRENCY"},
    {Op::RecordFindFirst, 3, "DBRECORDFINDFIRST", ""},
    {Op::RecordFindLast, 3, "DBRECORDFINDLAST", ""},
    {Op::RecordFindNext, 3, "DBRECORDFINDNEXT", ""},
    {Op::RecordFindPrev, 3, "DBRECORDFINDPREV", ""},
    {Op::RecordFindByKey, 5, "DBRECORDFINDBYKEY", "XDBRECORDFINDBYKEY"},
    {Op::RecordGetFirst, 5, "DBRECORDGETFIRST", "XDBRECORDGETFIRST"},
    {Op::RecordGetLast, 5, "DBRECORDGETLAST", "XDBRECORDGETLAST"},
    {Op::RecordGetNext, 5, "DBRECORDGETNEXT", "XDBRECORDGETNEXT"},
    {Op::RecordGetPrev, 5, "DBRECORDGETPREV", "XDBRECORDGETPREV"},
    {Op::RecordGetByKey, 6, "DBRECORDGETBYKEY", "XDBRECORDGETBYKEY"},
    {Op::RecordGetCurrent, 5, "DBRECORDGETCURRENT", "XDBRECORDGETCURRENT"},
    {Op::RecordAdd, 4, "DBRECORDADD", "XDBRECORDADD"},
    {Op::RecordUpdate, 4, "DBRECORDUPDATE", "XDBRECORDUPDATE"},
    {Op::RecordDelete, 2, "DBRECORDDELETE", ""},
    {Op::SetFindFirst, 3, "DBSETFINDFIRST", ""},
    {Op::SetFindLast, 3, "DBSETFINDLAST", ""},
    {Op::SetFindNext, 3, "DBSETFINDNEXT", ""},
    {Op::SetFindPrev, 3, "DBSETFINDPREV", ""},
    {Op::SetGetFirst, 5, "DBSETGETFIRST", "XDBSETGETFIRST"},
    {Op::SetGetLast, 5, "DBSETGETLAST", "XDBSETGETLAST"},
    {Op::SetGetNext, 5, "DBSETGETNEXT", "XDBSETGETNEXT"},
    {Op::SetGetPrev, 5, "DBSETGETPREV", "XDBSETGETPREV"},
    {Op::SetGetOwner, 5, "DBSETGETOWNER", "XDBSETGETOWNER"},
    {Op::SetAdd, 3, "DBSETADD", ""},
    {Op::SetDelete, 3, "DBSETDELETE", ""},
}};

constexpr bool isOperation(int number) {
    return number >= 0 && number < OPERATION_COUNT;
}
constexpr std::int16_t kindOf(int number) {
    return isOperation(number) ? OPERATIONS[number].kind : 0;
}
constexpr const Kind& carries(int number) {
    return KINDS[kindOf(number)];
}

// Operations on sets: the dictionary may declare none.
constexpr bool isSetOperation(int number) {
    return number >= 19 && number <= 29;
}

// ---- The request block ----
struct Field {
    std::size_t offset;
    std::size_t width;
};

namespace request {
inline constexpr Field OPERATION{0, 2};
inline constexpr Field NAME1{2, 67};
inline constexpr Field NAME2{69, 32};
inline constexpr Field DATA_BLOCK{101, 2};
inline constexpr Field KEY_BLOCK{103, 2};
inline constexpr std::size_t SIZE = 105;
// The longest names the fields hold with their terminator.
inline constexpr std::size_t NAME1_MAX = NAME1.width - 1; // 66
inline constexpr std::size_t NAME2_MAX = NAME2.width - 1; // 31
} // namespace request

static_assert(request::NAME1.offset == request::OPERATION.offset + request::OPERATION.width);
static_assert(request::NAME2.offset == request::NAME1.offset + request::NAME1.width);
static_assert(request::DATA_BLOCK.offset == request::NAME2.offset + request::NAME2.width);
static_assert(request::KEY_BLOCK.offset == request::DATA_BLOCK.offset + request::DATA_BLOCK.width);
static_assert(request::SIZE == request::KEY_BLOCK.offset + request::KEY_BLOCK.width);

// A request as its fields: what the client writes and the server reads. Names are views of at most
// their field's width; a name that is not terminated inside its field is told apart by the decoder.
struct Request {
    std::int16_t operation = 0;
    std::string_view name1;
    std::string_view name2;
    std::uint16_t dataBlock = 0;
    std::uint16_t keyBlock = 0;
};

// Writes the fields of the operation's kind into a zeroed block; the others stay zero. The names must
// fit their fields (checked by the caller: see NAME1_MAX, NAME2_MAX); longer ones are cut so that the
// block is never overrun.
void encodeRequest(std::span<std::uint8_t, request::SIZE> block, const Request& req);

// Reads a block back. nameNTerminated tells whether a terminator lies inside the field.
struct Decoded {
    Request req;
    bool name1Terminated = false;
    bool name2Terminated = false;
};
Decoded decodeRequest(std::span<const std::uint8_t, request::SIZE> block);

// ---- Statuses the client makes itself (every other value is the server's) ----
using Status = std::int32_t;

inline constexpr Status OK = 0;
inline constexpr Status ST_NAME_TOO_LONG = -5;           // a name longer than its field; nothing sent
inline constexpr Status ST_NO_MEMORY = -4;               // a block cannot be allocated or locked
inline constexpr Status ST_NO_BUFFER = -2;               // XDBCALL given an operation of kind 1 to 3
inline constexpr Status ST_NO_SERVER = -1;               // no live server window, or the send failed
inline constexpr Status ST_ALREADY_SERVED = 12;          // a server window for that database exists
inline constexpr std::uint16_t START_ERROR_LOW = 0xFFFD; // low word of a start error; high word LoadModule's

constexpr Status startError(std::uint16_t loadModuleResult) {
    return static_cast<Status>(static_cast<std::uint32_t>(START_ERROR_LOW) |
                               (static_cast<std::uint32_t>(loadModuleResult) << 16));
}
constexpr bool isStartError(Status s) {
    return (static_cast<std::uint32_t>(s) & 0xFFFFu) == START_ERROR_LOW;
}

struct StatusEntry {
    Status value;
    std::string_view name;
    std::string_view meaning;
};

inline constexpr std::array<StatusEntry, 5> CLIENT_STATUSES = {{
    {ST_NAME_TOO_LONG, "NAME_TOO_LONG", "a name is longer than its field; nothing was sent"},
    {ST_NO_MEMORY, "NO_MEMORY", "a request, data or key block cannot be allocated or locked"},
    {ST_NO_BUFFER, "NO_BUFFER", "the operation carries no buffer; nothing was sent"},
    {ST_NO_SERVER, "NO_SERVER", "no live server window, or the message could not be delivered"},
    {ST_ALREADY_SERVED, "ALREADY_SERVED", "a server already serves that database; nothing was started"},
}};

// True when a status is one the client makes itself (a start error included).
constexpr bool isClientStatus(Status s) {
    if (isStartError(s))
        return true;
    for (const auto& e : CLIENT_STATUSES)
        if (e.value == s)
            return true;
    return false;
}

} // namespace dbclient
