// SPDX-License-Identifier: GPL-3.0-or-later
// DBTALK: one function per database operation.
#include "dbclient/DbTalk.h"

#include "dbprotocol/Protocol.h"

// Each function sends the number of its operation in the protocol's table.
using dbprotocol::number;
using dbprotocol::Op;

// The directory travels as the first name (at most 66 characters) and the database name as the
// second (at most 31); a longer one gives -5 with nothing sent. This is the one call here that
// passes a handle variable, and the handle it passes on is the caller's window, since there is no
// server window yet.
LONG DBOPEN(HWND owner, LPCSTR directory, LPCSTR name, HWND* hdb) {
    return DBCALL(owner, number(Op::Open), directory, name, 0, 0, hdb);
}
// Kind 1: the request carries the operation number alone, so the null names and zero blocks are
// mere placeholders that DBCALL ignores.
LONG DBCLOSE(HWND hdb) {
    return DBCALL(hdb, number(Op::Close), nullptr, nullptr, 0, 0, nullptr);
}
LONG DBFLUSH(HWND hdb) {
    return DBCALL(hdb, number(Op::Flush), nullptr, nullptr, 0, 0, nullptr);
}

// Kind 4 carries the first name and a data block, hence the null second name. The operation table
// marks both currency operations as not served; that is not checked here, the call is simply
// passed on.
LONG DBRECORDGETCURRENCY(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordGetCurrency), record, nullptr, data, 0, nullptr);
}
// The size widens from INT16 to LONG with its sign, and XDBCALL reads back the low 16 bits as a
// signed number. The largest size is therefore 32767: a caller passing 40000 has it turned into
// -25536 before this body runs.
LONG XDBRECORDGETCURRENCY(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordGetCurrency), record, nullptr, buffer, size, nullptr, 0);
}
LONG DBRECORDUPDCURRENCY(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordUpdCurrency), record, nullptr, data, 0, nullptr);
}
LONG XDBRECORDUPDCURRENCY(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordUpdCurrency), record, nullptr, buffer, size, nullptr, 0);
}
// Kind 3: `key` is the name of a key of the record type, not a value to look for. With no data
// block in the request only a status comes back, which is why the finds have no XDB... twin;
// XDBCALL would refuse such a kind with -2.
LONG DBRECORDFINDFIRST(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, number(Op::RecordFindFirst), record, key, 0, 0, nullptr);
}
LONG DBRECORDFINDLAST(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, number(Op::RecordFindLast), record, key, 0, 0, nullptr);
}
// The request holds just the two names and no position, so a caller cannot say here which record
// to move on from.
LONG DBRECORDFINDNEXT(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, number(Op::RecordFindNext), record, key, 0, 0, nullptr);
}
LONG DBRECORDFINDPREV(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, number(Op::RecordFindPrev), record, key, 0, 0, nullptr);
}
// The data block is the only block sent: the operation is kind 5, so no key block goes with it.
// The table marks it as not served.
LONG DBRECORDFINDBYKEY(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordFindByKey), record, key, data, 0, nullptr);
}
LONG XDBRECORDFINDBYKEY(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordFindByKey), record, key, buffer, size, nullptr, 0);
}
// Takes the same step through the records as DBRECORDFINDFIRST, but as kind 5 it also carries a
// data block, whose handle fills a 16-bit word at offset 101 of the request.
LONG DBRECORDGETFIRST(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordGetFirst), record, key, data, 0, nullptr);
}
LONG XDBRECORDGETFIRST(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordGetFirst), record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETLAST(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordGetLast), record, key, data, 0, nullptr);
}
LONG XDBRECORDGETLAST(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordGetLast), record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETNEXT(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordGetNext), record, key, data, 0, nullptr);
}
LONG XDBRECORDGETNEXT(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordGetNext), record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETPREV(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordGetPrev), record, key, data, 0, nullptr);
}
LONG XDBRECORDGETPREV(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordGetPrev), record, key, buffer, size, nullptr, 0);
}
// The only kind 6 operation, and so the only one that uses the key block: `key` names the key,
// while its value is in `keyBlock`.
LONG DBRECORDGETBYKEY(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data, HGLOBAL keyBlock) {
    return DBCALL(hdb, number(Op::RecordGetByKey), record, key, data, keyBlock, nullptr);
}
// Both sizes follow the signed 16-bit rule, and the key value gets a shared block of its own
// beside the data.
LONG XDBRECORDGETBYKEY(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size, LPVOID keyValue,
                       INT16 keySize) {
    return XDBCALL(hdb, number(Op::RecordGetByKey), record, key, buffer, size, keyValue, keySize);
}
// Kind 5 carries a second name, so a string is passed here and not nullptr as in the kind 4 calls,
// although the table says that this name is no key.
LONG DBRECORDGETCURRENT(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordGetCurrent), record, "", data, 0, nullptr);
}
LONG XDBRECORDGETCURRENT(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordGetCurrent), record, "", buffer, size, nullptr, 0);
}
LONG DBRECORDADD(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordAdd), record, nullptr, data, 0, nullptr);
}
// Goes the same way as the reads, through a frame that copies in both directions, so the buffer
// should be writable memory even though the caller is handing data over.
LONG XDBRECORDADD(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordAdd), record, nullptr, buffer, size, nullptr, 0);
}
// Only the record type and the data are sent; nothing in the request says which record of that
// type is meant.
LONG DBRECORDUPDATE(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, number(Op::RecordUpdate), record, nullptr, data, 0, nullptr);
}
LONG XDBRECORDUPDATE(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::RecordUpdate), record, nullptr, buffer, size, nullptr, 0);
}
// The only kind 2 operation: the record type's name is all that follows the operation number.
LONG DBRECORDDELETE(HWND hdb, LPCSTR record) {
    return DBCALL(hdb, number(Op::RecordDelete), record, nullptr, 0, 0, nullptr);
}
// For set operations the table does not treat the second name as a key. The length limits still
// differ by position, 66 characters for `name1` and 31 for `name2`, so the two cannot be swapped
// freely.
LONG DBSETFINDFIRST(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, number(Op::SetFindFirst), name1, name2, 0, 0, nullptr);
}
LONG DBSETFINDLAST(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, number(Op::SetFindLast), name1, name2, 0, 0, nullptr);
}
LONG DBSETFINDNEXT(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, number(Op::SetFindNext), name1, name2, 0, 0, nullptr);
}
LONG DBSETFINDPREV(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, number(Op::SetFindPrev), name1, name2, 0, 0, nullptr);
}
// Kind 5, like the record reads: both names and a data block, with no key block.
LONG DBSETGETFIRST(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, number(Op::SetGetFirst), name1, name2, data, 0, nullptr);
}
LONG XDBSETGETFIRST(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::SetGetFirst), name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETLAST(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, number(Op::SetGetLast), name1, name2, data, 0, nullptr);
}
LONG XDBSETGETLAST(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::SetGetLast), name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETNEXT(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, number(Op::SetGetNext), name1, name2, data, 0, nullptr);
}
LONG XDBSETGETNEXT(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::SetGetNext), name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETPREV(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, number(Op::SetGetPrev), name1, name2, data, 0, nullptr);
}
LONG XDBSETGETPREV(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::SetGetPrev), name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETOWNER(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, number(Op::SetGetOwner), name1, name2, data, 0, nullptr);
}
LONG XDBSETGETOWNER(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, number(Op::SetGetOwner), name1, name2, buffer, size, nullptr, 0);
}
// Kind 3: the two names are the whole request, so no record data can be passed along with the
// change.
LONG DBSETADD(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, number(Op::SetAdd), name1, name2, 0, 0, nullptr);
}
LONG DBSETDELETE(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, number(Op::SetDelete), name1, name2, 0, 0, nullptr);
}
