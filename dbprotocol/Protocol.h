// SPDX-License-Identifier: GPL-3.0-or-later
// The database protocol between Orbis and dbserver, declared once: the server window's class, title
// and message, the operations and what each is, and the layout of the 105-byte request block. The
// client and the server both read these declarations; the statuses are in dbprotocol/Status.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dbprotocol {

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
// What an operation asks of the server's record store beyond its checks.
enum class Step : std::uint8_t {
    None, // not a move: open, close, flush, a read by key or of the currency, a change
    First,
    Last,
    Next,
    Prev,
};

// Every operation, one row each: its name in code, its number, its kind (what the request carries, see
// KINDS), whether its second name is a key of the record type, whether it works on a set, whether this
// server offers it, the step it takes through the records, and its DB... function. The XDB... twin of
// an operation that carries a buffer (kind 4 and above) is named after the DB... function.
//
//   ROW(name,               no  kind  key   set    served step   DB... function)
#define DBPROTOCOL_OPERATIONS(ROW)                                                           \
    ROW(Open,                 0,  3,  false, false, true,  None,  "DBOPEN")                  \
    ROW(Close,                1,  1,  false, false, true,  None,  "DBCLOSE")                 \
    ROW(Flush,                2,  1,  false, false, true,  None,  "DBFLUSH")                 \
    ROW(RecordGetCurrency,    3,  4,  false, false, false, None,  "DBRECORDGETCURRENCY")     \
    ROW(RecordUpdCurrency,    4,  4,  false, false, false, None,  "DBRECORDUPDCURRENCY")     \
    ROW(RecordFindFirst,      5,  3,  true,  false, true,  First, "DBRECORDFINDFIRST")       \
    ROW(RecordFindLast,       6,  3,  true,  false, true,  Last,  "DBRECORDFINDLAST")        \
    ROW(RecordFindNext,       7,  3,  true,  false, true,  Next,  "DBRECORDFINDNEXT")        \
    ROW(RecordFindPrev,       8,  3,  true,  false, true,  Prev,  "DBRECORDFINDPREV")        \
    ROW(RecordFindByKey,      9,  5,  false, false, false, None,  "DBRECORDFINDBYKEY")       \
    ROW(RecordGetFirst,      10,  5,  true,  false, true,  First, "DBRECORDGETFIRST")        \
    ROW(RecordGetLast,       11,  5,  true,  false, true,  Last,  "DBRECORDGETLAST")         \
    ROW(RecordGetNext,       12,  5,  true,  false, true,  Next,  "DBRECORDGETNEXT")         \
    ROW(RecordGetPrev,       13,  5,  true,  false, true,  Prev,  "DBRECORDGETPREV")         \
    ROW(RecordGetByKey,      14,  6,  true,  false, true,  None,  "DBRECORDGETBYKEY")        \
    ROW(RecordGetCurrent,    15,  5,  false, false, true,  None,  "DBRECORDGETCURRENT")      \
    ROW(RecordAdd,           16,  4,  false, false, true,  None,  "DBRECORDADD")             \
    ROW(RecordUpdate,        17,  4,  false, false, true,  None,  "DBRECORDUPDATE")          \
    ROW(RecordDelete,        18,  2,  false, false, true,  None,  "DBRECORDDELETE")          \
    ROW(SetFindFirst,        19,  3,  false, true,  true,  None,  "DBSETFINDFIRST")          \
    ROW(SetFindLast,         20,  3,  false, true,  true,  None,  "DBSETFINDLAST")           \
    ROW(SetFindNext,         21,  3,  false, true,  true,  None,  "DBSETFINDNEXT")           \
    ROW(SetFindPrev,         22,  3,  false, true,  true,  None,  "DBSETFINDPREV")           \
    ROW(SetGetFirst,         23,  5,  false, true,  true,  None,  "DBSETGETFIRST")           \
    ROW(SetGetLast,          24,  5,  false, true,  true,  None,  "DBSETGETLAST")            \
    ROW(SetGetNext,          25,  5,  false, true,  true,  None,  "DBSETGETNEXT")            \
    ROW(SetGetPrev,          26,  5,  false, true,  true,  None,  "DBSETGETPREV")            \
    ROW(SetGetOwner,         27,  5,  false, true,  true,  None,  "DBSETGETOWNER")           \
    ROW(SetAdd,              28,  3,  false, true,  true,  None,  "DBSETADD")                \
    ROW(SetDelete,           29,  3,  false, true,  true,  None,  "DBSETDELETE")

enum class Op : std::int16_t {
#define DBPROTOCOL_OP_ENUM(name, no, kind, key, set, served, step, db) name = no,
    DBPROTOCOL_OPERATIONS(DBPROTOCOL_OP_ENUM)
#undef DBPROTOCOL_OP_ENUM
};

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
    bool usesKey;  // the second name is a key of the record type
    bool onSet;    // works on a set: the dictionary may declare none
    bool served;   // this server offers it
    Step step;     // its move through the records, None when it makes none
    std::string_view dbFunction;  // the DB... function
    std::string_view xdbFunction; // its XDB... twin, empty for kinds 1 to 3
};

inline constexpr auto OPERATIONS = std::to_array<Operation>({
#define DBPROTOCOL_OP_ROW(name, no, kind, key, set, served, step, db)                                     \
    {Op::name, kind, key, set, served, Step::step, db, kind >= 4 ? std::string_view("X" db) : std::string_view()},
    DBPROTOCOL_OPERATIONS(DBPROTOCOL_OP_ROW)
#undef DBPROTOCOL_OP_ROW
});

inline constexpr int OPERATION_COUNT = static_cast<int>(OPERATIONS.size());

// The rows stand in the order of their numbers, so that a number indexes the table.
constexpr bool operationsInOrder() {
    for (std::size_t n = 0; n < OPERATIONS.size(); ++n)
        if (static_cast<std::size_t>(OPERATIONS[n].number) != n)
            return false;
    return true;
}
static_assert(operationsInOrder(), "an operation's row is out of the order of its number");

constexpr bool isOperation(int number) {
    return number >= 0 && number < OPERATION_COUNT;
}
// The row of an operation known to be one.
constexpr const Operation& operation(Op op) {
    return OPERATIONS[static_cast<std::size_t>(op)];
}
constexpr std::int16_t number(Op op) {
    return static_cast<std::int16_t>(op);
}
constexpr std::int16_t kindOf(int number) {
    return isOperation(number) ? OPERATIONS[number].kind : 0;
}
constexpr const Kind& carries(int number) {
    return KINDS[kindOf(number)];
}

// Operations on sets: the dictionary may declare none.
constexpr bool isSetOperation(int number) {
    return isOperation(number) && OPERATIONS[number].onSet;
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

} // namespace dbprotocol
