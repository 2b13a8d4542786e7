// SPDX-License-Identifier: GPL-3.0-or-later
// DBTALK: one function per database operation. Each puts its arguments in order and calls the call
// frame with the operation's number; the XDB... twins take a buffer and its 16-bit size instead of a
// block handle and go through XDBCALL, which copies the buffer to a shared block and back. Every
// function gives the 32-bit status of the call, 0 for success (see DbCall.h for the client's own).
#pragma once

#include "dbclient/DbCall.h"

// The open: starts the server for the dictionary `name` in `directory` (which ends with "/") and
// writes the server window into *hdb. `owner` is a top-level window of the caller, where the search
// for the server's window starts, or 0 when the caller has no window yet (the search then starts from
// any top-level window of the session).
LONG DBOPEN(HWND owner, LPCSTR directory, LPCSTR name, HWND* hdb);
// The close request; the server then ends.
LONG DBCLOSE(HWND hdb);
LONG DBFLUSH(HWND hdb);

LONG DBRECORDGETCURRENCY(HWND hdb, LPCSTR record, HGLOBAL data);
LONG XDBRECORDGETCURRENCY(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size);
LONG DBRECORDUPDCURRENCY(HWND hdb, LPCSTR record, HGLOBAL data);
LONG XDBRECORDUPDCURRENCY(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size);
LONG DBRECORDFINDFIRST(HWND hdb, LPCSTR record, LPCSTR key);
LONG DBRECORDFINDLAST(HWND hdb, LPCSTR record, LPCSTR key);
LONG DBRECORDFINDNEXT(HWND hdb, LPCSTR record, LPCSTR key);
LONG DBRECORDFINDPREV(HWND hdb, LPCSTR record, LPCSTR key);
LONG DBRECORDFINDBYKEY(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data);
LONG XDBRECORDFINDBYKEY(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size);
LONG DBRECORDGETFIRST(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data);
LONG XDBRECORDGETFIRST(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size);
LONG DBRECORDGETLAST(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data);
LONG XDBRECORDGETLAST(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size);
LONG DBRECORDGETNEXT(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data);
LONG XDBRECORDGETNEXT(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size);
LONG DBRECORDGETPREV(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data);
LONG XDBRECORDGETPREV(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size);
LONG DBRECORDGETBYKEY(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data, HGLOBAL keyBlock);
LONG XDBRECORDGETBYKEY(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size, LPVOID keyValue,
                       INT16 keySize);
LONG DBRECORDGETCURRENT(HWND hdb, LPCSTR record, HGLOBAL data);
LONG XDBRECORDGETCURRENT(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size);
LONG DBRECORDADD(HWND hdb, LPCSTR record, HGLOBAL data);
LONG XDBRECORDADD(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size);
LONG DBRECORDUPDATE(HWND hdb, LPCSTR record, HGLOBAL data);
LONG XDBRECORDUPDATE(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size);
LONG DBRECORDDELETE(HWND hdb, LPCSTR record);
LONG DBSETFINDFIRST(HWND hdb, LPCSTR name1, LPCSTR name2);
LONG DBSETFINDLAST(HWND hdb, LPCSTR name1, LPCSTR name2);
LONG DBSETFINDNEXT(HWND hdb, LPCSTR name1, LPCSTR name2);
LONG DBSETFINDPREV(HWND hdb, LPCSTR name1, LPCSTR name2);
LONG DBSETGETFIRST(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data);
LONG XDBSETGETFIRST(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size);
LONG DBSETGETLAST(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data);
LONG XDBSETGETLAST(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size);
LONG DBSETGETNEXT(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data);
LONG XDBSETGETNEXT(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size);
LONG DBSETGETPREV(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data);
LONG XDBSETGETPREV(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size);
LONG DBSETGETOWNER(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data);
LONG XDBSETGETOWNER(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size);
LONG DBSETADD(HWND hdb, LPCSTR name1, LPCSTR name2);
LONG DBSETDELETE(HWND hdb, LPCSTR name1, LPCSTR name2);
