// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on the session tables inside the arena. Every function here expects the arena lock to be
// held by the caller and makes no system call.
#pragma once

#include "platform/core/ArenaLayout.h"

#include <cstddef>
#include <optional>
#include <span>

namespace platform::tables {

using arena::HandleKind;
using arena::Header;

// Gives a free handle (kFirstHandle..65535), searching round-robin from the last one given so that a
// freed handle is not given again at once; 0 when the table is full.
WORD allocHandle(Header& h, HandleKind kind, HINSTANCE owner, std::uint32_t ref);
void freeHandle(Header& h, WORD handle);
// The entry of a handle of that kind, nullptr when the handle names no such object.
arena::HandleEntry* entry(Header& h, WORD handle, HandleKind kind);

// Global memory blocks. allocBlock gives 0 when the block cannot be served, and says why: a size
// that no program may hold, the owner's share of the heap used up, or the heap or handles used up.
enum class AllocFailure { Size, Share, Full };
HGLOBAL allocBlock(Header& h, std::uint64_t bytes, UINT flags, HINSTANCE owner, AllocFailure* why = nullptr);
bool freeBlock(Header& h, HGLOBAL mem);
std::byte* blockPayload(Header& h, const arena::HandleEntry& e);
// Largest block payload one program may hold (its share of the heap bounds it).
std::uint64_t largestBlock(const Header& h);

// Programs.
arena::ProgramEntry* program(Header& h, HINSTANCE instance);
// Frees everything of a program that has ended: its windows, its blocks and its entry.
void reapProgram(Header& h, HINSTANCE instance);

// Windows.
arena::WindowEntry* window(Header& h, HWND wnd);
arena::WindowEntry* newWindow(Header& h, HINSTANCE owner);
// The window slots that have ever been taken (the rest of the table is untouched zeros).
std::span<arena::WindowEntry> windowSlots(Header& h);
void freeWindow(Header& h, HWND wnd);

// Registered window messages: the number of the name (compared ignoring letter case), made when
// new; 0 when the name is empty, too long or the table is full.
UINT atom(Header& h, const char* name);

// Whether the header's fields that the heap relies on hold values the heap could have given them.
bool headerFieldsSane(const Header& h);

// Brings every table back to a consistent state after a program died holding the lock: entries that
// point to each other must agree, heap blocks not owned by a live handle are free again, and the
// free lists are rebuilt from the heap. Trusts no field of the header.
void repair(Header& h);

// Copies text into a fixed field, cut to fit and terminated.
void copyField(char* field, std::size_t fieldBytes, const char* text);

} // namespace platform::tables
