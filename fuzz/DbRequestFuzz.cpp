// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: dbserver's handling of request blocks, from their bytes to their status, against
// a real record store (SQLite) in a temporary directory.
//
// Each input starts from the same small database (a fresh copy, so that a finding reproduces from
// its input alone) and is read as a run of requests, each:
//
//     1 byte        number of blocks to make (low 2 bits: 0..3)
//     per block     2 bytes size (little-endian, taken modulo 1200), then that many content bytes
//     105 bytes     the request block, as a client writes it
//     1 byte        where the handles point: low 2 bits the data block (0: the bytes as given,
//                   1..3: the block made), the next 2 bits the key block
//
// Missing bytes read as zero. A directory field that begins with "@" stands for the temporary
// directory, so that opens reach real dictionaries: "@/" (the database), "@/nodata/" (a dictionary
// without its data file), "@/bad/" (a malformed one), "@/fifo/" (a FIFO); any other directory is
// refused without touching the file system.
//
// What must hold (else the target aborts): no crash, no leak, no access outside a block; a request
// that is refused, or finds nothing, changes no record and writes no block; only a successful read
// writes, and only into its data block.
#include "dbprotocol/Protocol.h"
#include "dbserver/Service.h"
#include "geodata/OrbisDictionary.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace dbserver;
using dbprotocol::Op;

fs::path TEMP;
fs::path PRISTINE; // the database every input starts from

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

// The target's own file work failed: not a finding of the server's, but the run cannot go on.
[[noreturn]] void cannot(const char* what, const std::error_code& ec) {
    std::fprintf(stderr, "fuzz target cannot go on: %s: %s\n", what, ec.message().c_str());
    std::abort();
}

// The blocks of one request: handles 1001..1003.
class FuzzBlocks : public RequestBlocks {
  public:
    std::map<std::uint16_t, std::vector<std::uint8_t>> blocks;
    bool wrote = false;
    std::uint16_t wroteTo = 0;

    std::size_t sizeOf(std::uint16_t h) override {
        const auto it = blocks.find(h);
        return it == blocks.end() ? 0 : it->second.size();
    }
    bool read(std::uint16_t h, std::span<std::uint8_t> out) override {
        const auto it = blocks.find(h);
        if (it == blocks.end())
            return false;
        if (out.size() > it->second.size())
            broken("read past a block");
        std::memcpy(out.data(), it->second.data(), out.size());
        return true;
    }
    bool write(std::uint16_t h, std::span<const std::uint8_t> in) override {
        const auto it = blocks.find(h);
        if (it == blocks.end())
            return false;
        if (in.size() > it->second.size())
            broken("write past a block");
        std::memcpy(it->second.data(), in.data(), in.size());
        wrote = true;
        wroteTo = h;
        return true;
    }
};

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The temporary directory with its dictionaries, made once; the pristine database filled through
// the record store itself.
void prepare() {
    const char* base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/orbis-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        broken("no temporary directory");
    TEMP = pattern;
    writeFile(TEMP / "orbisdb2.dbd", ORBIS_DICTIONARY);
    fs::create_directory(TEMP / "nodata");
    writeFile(TEMP / "nodata" / "orbisdb2.dbd", ORBIS_DICTIONARY);
    fs::create_directory(TEMP / "bad");
    writeFile(TEMP / "bad" / "orbisdb2.dbd", "record City2 911\nkey pos text 0 9000\n");
    fs::create_directory(TEMP / "fifo");
    ::mkfifo((TEMP / "fifo" / "orbisdb2.dbd").c_str(), 0600);
    PRISTINE = TEMP / "pristine.db";
    {
        auto store = RecordStore::open(PRISTINE, parseDictionary(ORBIS_DICTIONARY).value());
        if (!store.ok())
            broken("the pristine database cannot be made");
        RecordStore& s = *store.value();
        for (int i = 0; i < 5; ++i) {
            std::array<std::uint8_t, 911> city{};
            std::snprintf(reinterpret_cast<char*>(city.data()), 8, "%d*%d", 10 * i, 7 * i);
            std::snprintf(reinterpret_cast<char*>(city.data() + 8), 20, "City %d", i % 3);
            city[286] = static_cast<std::uint8_t>(i);
            s.add(0, city);
            std::array<std::uint8_t, 276> state{};
            state[0] = static_cast<std::uint8_t>(i);
            std::snprintf(reinterpret_cast<char*>(state.data() + 2), 21, "State %d", i);
            s.add(1, state);
        }
    }
    // The store checkpointed and removed its journal on close: one file is the whole database.
}

// Only paths inside the temporary directory are opened, through the server's own way of opening.
Result<std::unique_ptr<RecordStore>> openInside(const std::string& dictionary) {
    const std::string inside = TEMP.string() + "/";
    if (dictionary.rfind(inside, 0) != 0 || dictionary.find("..") != std::string::npos)
        return Result<std::unique_ptr<RecordStore>>::fail(ST_NO_DICTIONARY, "outside the fuzz directory");
    return openDatabase(dictionary);
}

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}
    bool empty() const { return left_ == 0; }
    std::uint8_t byte() {
        if (left_ == 0)
            return 0;
        --left_;
        return *p_++;
    }
    void bytes(std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = byte();
    }

  private:
    const std::uint8_t* p_;
    std::size_t left_;
};

// "@..." in the directory field becomes the temporary directory, cut to the field.
void placeDirectory(std::array<std::uint8_t, dbprotocol::request::SIZE>& req) {
    const dbprotocol::Field f = dbprotocol::request::NAME1;
    if (req[f.offset] != '@')
        return;
    std::string name(reinterpret_cast<const char*>(req.data() + f.offset + 1), f.width - 1);
    name = TEMP.string() + name.substr(0, name.find('\0'));
    if (name.size() >= f.width)
        return;
    std::memset(req.data() + f.offset, 0, f.width);
    std::memcpy(req.data() + f.offset, name.data(), name.size());
}

void putHandle(std::array<std::uint8_t, dbprotocol::request::SIZE>& req, dbprotocol::Field f, int handle) {
    req[f.offset] = static_cast<std::uint8_t>(handle & 0xFF);
    req[f.offset + 1] = static_cast<std::uint8_t>(handle >> 8);
}

bool changes(Op op) {
    return op == Op::RecordAdd || op == Op::RecordUpdate || op == Op::RecordDelete;
}
bool readsRecord(Op op) {
    const int n = static_cast<int>(op);
    return (n >= 10 && n <= 15);
}

// A signal that arrives while the target copies a file interrupts the copy (EINTR): libFuzzer's own
// SIGALRM, which it sets up without SA_RESTART to watch for slow inputs, comes every few seconds. The
// copy is then made again from the start.
void copyPristineTo(const fs::path& db) {
    std::error_code ec;
    do {
        ec.clear();
        fs::copy_file(PRISTINE, db, fs::copy_options::overwrite_existing, ec);
    } while (ec == std::errc::interrupted);
    if (ec)
        cannot("the database cannot be copied", ec);
}

void ignore(int) {}

// ORBIS_FUZZ_INTERRUPT_US=N sends this process a signal every N microseconds (handled without
// SA_RESTART), so that every system call of the server's request handling and of the target is
// interrupted again and again: each must start again, none may fail or be refused for it.
void interruptEvery(const char* microseconds) {
    const long us = std::strtol(microseconds, nullptr, 10);
    if (us <= 0)
        return;
    struct sigaction action {};
    action.sa_handler = ignore;
    ::sigaction(SIGRTMIN, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        cannot("no interrupting timer", std::error_code(errno, std::generic_category()));
    const timespec every{us / 1000000, (us % 1000000) * 1000};
    const itimerspec spec{every, every};
    ::timer_settime(timer, 0, &spec, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    prepare();
    if (const char* us = std::getenv("ORBIS_FUZZ_INTERRUPT_US"))
        interruptEvery(us);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(TEMP, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path db = TEMP / "orbisdb2.db";
    std::error_code ec;
    fs::remove(TEMP / "orbisdb2.db-wal", ec);
    copyPristineTo(db);

    Service service(openInside, [](const std::string&) {});
    {
        std::array<std::uint8_t, dbprotocol::request::SIZE> open{};
        dbprotocol::Request r;
        r.operation = 0;
        const std::string dir = TEMP.string() + "/";
        r.name1 = dir;
        r.name2 = "orbisdb2.dbd";
        dbprotocol::encodeRequest(open, r);
        FuzzBlocks none;
        if (service.handle(open, none) != OK)
            broken("the database does not open");
    }

    Input in(data, size);
    for (int n = 0; n < 64 && !in.empty(); ++n) {
        FuzzBlocks blocks;
        const int count = in.byte() & 3;
        for (int b = 0; b < count; ++b) {
            const std::size_t bytes = static_cast<std::size_t>(in.byte() | (in.byte() << 8)) % 1200;
            std::vector<std::uint8_t> content(bytes);
            in.bytes(content.data(), bytes);
            blocks.blocks[static_cast<std::uint16_t>(1001 + b)] = std::move(content);
        }
        std::array<std::uint8_t, dbprotocol::request::SIZE> req{};
        in.bytes(req.data(), req.size());
        const std::uint8_t where = in.byte();
        if (where & 3)
            putHandle(req, dbprotocol::request::DATA_BLOCK, 1000 + (where & 3));
        if ((where >> 2) & 3)
            putHandle(req, dbprotocol::request::KEY_BLOCK, 1000 + ((where >> 2) & 3));
        placeDirectory(req);

        RecordStore* store = service.store();
        const long long changed = store ? store->changes() : 0;
        const Status st = service.handle(req, blocks);
        const auto op = static_cast<Op>(dbprotocol::decodeRequest(req).req.operation);
        if (service.store() == store && store) {
            if (store->changes() != changed && !(st == OK && changes(op)))
                broken("a request that is not a successful change changed records");
        }
        if (blocks.wrote) {
            if (st != OK || !readsRecord(op))
                broken("a block was written by a request that read no record");
            if (blocks.wroteTo != dbprotocol::decodeRequest(req).req.dataBlock)
                broken("a block other than the data block was written");
        }
    }
    return 0;
}
