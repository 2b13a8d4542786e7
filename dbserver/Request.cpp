// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a request block.
#include "dbserver/Request.h"

namespace dbserver {

using dbprotocol::Op;

// Decodes the request block once, then returns at the first check that fails, so the fields of the
// result are filled only as far as the checks got. Service::handle acts on the result only when
// its status is still OK.
CheckedRequest checkRequest(std::span<const std::uint8_t, dbprotocol::request::SIZE> block,
                            const Dictionary* dict, const BlockSizeOf& sizeOf) {
    CheckedRequest c;
    const dbprotocol::Decoded d = dbprotocol::decodeRequest(block);
    if (!dbprotocol::isOperation(d.req.operation)) {
        c.status = ST_BAD_OPERATION;
        return c;
    }
    c.op = static_cast<Op>(d.req.operation);
    if (!d.name1Terminated || !d.name2Terminated) {
        c.status = ST_NAME_UNTERMINATED;
        return c;
    }
    c.name1 = d.req.name1;
    c.name2 = d.req.name2;
    const dbprotocol::Operation& operation = dbprotocol::operation(c.op);
    if (!operation.served) {
        c.status = ST_NOT_SUPPORTED;
        return c;
    }
    if (operation.onSet) {
        c.status = ST_NO_SETS;
        return c;
    }
    // An open passes with or without a dictionary; Service::open answers ST_ALREADY_OPEN when a
    // store exists.
    if (c.op == Op::Open)
        return c;
    if (!dict) {
        c.status = ST_NOT_OPEN;
        return c;
    }
    // These two act on the whole database, so their names are not looked up.
    if (c.op == Op::Close || c.op == Op::Flush)
        return c;

    const auto record = dict->findRecord(c.name1);
    if (!record) {
        c.status = ST_UNKNOWN_RECORD;
        return c;
    }
    c.record = *record;
    const RecordDef& r = dict->records[c.record];
    if (operation.usesKey) {
        const auto key = r.findKey(c.name2);
        if (!key) {
            c.status = ST_UNKNOWN_KEY;
            return c;
        }
        c.key = *key;
    }
    const dbprotocol::Kind& kind = dbprotocol::carries(d.req.operation);
    // The find operations move the position only: they carry no block.
    if (kind.dataBlock) {
        c.dataBlock = d.req.dataBlock;
        // Handle 0 must fail here, since Service::act takes it as no block to copy. With a
        // 100-byte record, a 99-byte block is refused and a 128-byte one passes. In
        // SharedRequestBlocks, sizeOf also stamps the block, without which later reads and writes
        // fail.
        if (c.dataBlock == 0 || sizeOf(c.dataBlock) < r.size) {
            c.status = ST_BAD_DATA_BLOCK;
            return c;
        }
    }
    if (kind.keyBlock) {
        c.keyBlock = d.req.keyBlock;
        if (c.keyBlock == 0 || sizeOf(c.keyBlock) < r.keys[c.key].width) {
            c.status = ST_BAD_KEY_BLOCK;
            return c;
        }
    }
    return c;
}

} // namespace dbserver
