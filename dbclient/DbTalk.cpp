// SPDX-License-Identifier: GPL-3.0-or-later
// DBTALK: one function per database operation.
#include "dbclient/DbTalk.h"

LONG DBOPEN(HWND owner, LPCSTR directory, LPCSTR name, HWND* hdb) {
    return DBCALL(owner, 0, directory, name, 0, 0, hdb);
}
LONG DBCLOSE(HWND hdb) {
    return DBCALL(hdb, 1, nullptr, nullptr, 0, 0, nullptr);
}
LONG DBFLUSH(HWND hdb) {
    return DBCALL(hdb, 2, nullptr, nullptr, 0, 0, nullptr);
}

LONG DBRECORDGETCURRENCY(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, 3, record, nullptr, data, 0, nullptr);
}
LONG XDBRECORDGETCURRENCY(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 3, record, nullptr, buffer, size, nullptr, 0);
}
LONG DBRECORDUPDCURRENCY(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, 4, record, nullptr, data, 0, nullptr);
}
LONG XDBRECORDUPDCURRENCY(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 4, record, nullptr, buffer, size, nullptr, 0);
}
LONG DBRECORDFINDFIRST(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, 5, record, key, 0, 0, nullptr);
}
LONG DBRECORDFINDLAST(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, 6, record, key, 0, 0, nullptr);
}
LONG DBRECORDFINDNEXT(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, 7, record, key, 0, 0, nullptr);
}
LONG DBRECORDFINDPREV(HWND hdb, LPCSTR record, LPCSTR key) {
    return DBCALL(hdb, 8, record, key, 0, 0, nullptr);
}
LONG DBRECORDFINDBYKEY(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, 9, record, key, data, 0, nullptr);
}
LONG XDBRECORDFINDBYKEY(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 9, record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETFIRST(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, 10, record, key, data, 0, nullptr);
}
LONG XDBRECORDGETFIRST(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 10, record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETLAST(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, 11, record, key, data, 0, nullptr);
}
LONG XDBRECORDGETLAST(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 11, record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETNEXT(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, 12, record, key, data, 0, nullptr);
}
LONG XDBRECORDGETNEXT(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 12, record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETPREV(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data) {
    return DBCALL(hdb, 13, record, key, data, 0, nullptr);
}
LONG XDBRECORDGETPREV(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 13, record, key, buffer, size, nullptr, 0);
}
LONG DBRECORDGETBYKEY(HWND hdb, LPCSTR record, LPCSTR key, HGLOBAL data, HGLOBAL keyBlock) {
    return DBCALL(hdb, 14, record, key, data, keyBlock, nullptr);
}
LONG XDBRECORDGETBYKEY(HWND hdb, LPCSTR record, LPCSTR key, LPVOID buffer, INT16 size, LPVOID keyValue,
                       INT16 keySize) {
    return XDBCALL(hdb, 14, record, key, buffer, size, keyValue, keySize);
}
LONG DBRECORDGETCURRENT(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, 15, record, "", data, 0, nullptr);
}
LONG XDBRECORDGETCURRENT(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 15, record, "", buffer, size, nullptr, 0);
}
LONG DBRECORDADD(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, 16, record, nullptr, data, 0, nullptr);
}
LONG XDBRECORDADD(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 16, record, nullptr, buffer, size, nullptr, 0);
}
LONG DBRECORDUPDATE(HWND hdb, LPCSTR record, HGLOBAL data) {
    return DBCALL(hdb, 17, record, nullptr, data, 0, nullptr);
}
LONG XDBRECORDUPDATE(HWND hdb, LPCSTR record, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 17, record, nullptr, buffer, size, nullptr, 0);
}
LONG DBRECORDDELETE(HWND hdb, LPCSTR record) {
    return DBCALL(hdb, 18, record, nullptr, 0, 0, nullptr);
}
LONG DBSETFINDFIRST(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, 19, name1, name2, 0, 0, nullptr);
}
LONG DBSETFINDLAST(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, 20, name1, name2, 0, 0, nullptr);
}
LONG DBSETFINDNEXT(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, 21, name1, name2, 0, 0, nullptr);
}
LONG DBSETFINDPREV(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, 22, name1, name2, 0, 0, nullptr);
}
LONG DBSETGETFIRST(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, 23, name1, name2, data, 0, nullptr);
}
LONG XDBSETGETFIRST(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 23, name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETLAST(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, 24, name1, name2, data, 0, nullptr);
}
LONG XDBSETGETLAST(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 24, name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETNEXT(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, 25, name1, name2, data, 0, nullptr);
}
LONG XDBSETGETNEXT(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 25, name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETPREV(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, 26, name1, name2, data, 0, nullptr);
}
LONG XDBSETGETPREV(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 26, name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETGETOWNER(HWND hdb, LPCSTR name1, LPCSTR name2, HGLOBAL data) {
    return DBCALL(hdb, 27, name1, name2, data, 0, nullptr);
}
LONG XDBSETGETOWNER(HWND hdb, LPCSTR name1, LPCSTR name2, LPVOID buffer, INT16 size) {
    return XDBCALL(hdb, 27, name1, name2, buffer, size, nullptr, 0);
}
LONG DBSETADD(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, 28, name1, name2, 0, 0, nullptr);
}
LONG DBSETDELETE(HWND hdb, LPCSTR name1, LPCSTR name2) {
    return DBCALL(hdb, 29, name1, name2, 0, 0, nullptr);
}
