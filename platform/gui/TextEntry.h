// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule by which text enters an edit control, whatever way it comes: typed, pasted from either
// clipboard, dropped, or committed by an input method. The program stores an edit's text as
// Windows-1252 bytes, so what enters is what those bytes can hold, in the room the edit has left.
// Internal to the window system.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform::gui {

// Typed: a key; a character the edit cannot hold refuses it, as a key past the limit is refused.
// Given: a paste, a drop, or an input method's commit (which may bring a whole phrase); such characters
// are left out and the rest enters.
enum class EntryWay { Typed, Given };

// The room of an edit. `bytes`: its stored length, where a line break of a multi-line edit takes two
// (CR LF, as the program stores it). A one-line edit does not scroll sideways: `fitsWidth` tells
// whether a whole text fits its box.
struct EntryRoom {
    int bytes = 32767;
    bool multiLine = false;
    std::function<bool(const QString&)> fitsWidth; // empty: no bound by width
};

// An entry into the edit's text: the characters [from, to) give way to `text`.
struct Entry {
    int from = 0;
    int to = 0;
    QString text;
    bool whole = true; // all of what was offered entered (nothing left out or cut)
};

// The entry of `offered` in place of [from, to) of `current`:
// - it is put in composed form (NFC) together with the character before it, so that a combining
//   accent joins the letter it follows ("e" + U+0301 becomes one "é", which may replace that "e");
// - a one-line edit takes it up to its first line break; a multi-line edit keeps line breaks (CR LF,
//   CR, LF and the Unicode line and paragraph separators) as "\n";
// - control characters (tabs among them) and characters without a Windows-1252 byte refuse a typed
//   entry and are left out of a given one;
// - then as much of it enters as the stored length and the width leave room for.
// Gives nothing when nothing would enter; the text is then left as it is.
std::optional<Entry> admitEntry(const QString& current, int from, int to, const QString& offered, EntryWay way,
                                const EntryRoom& room);

// The bytes a text of an edit takes when stored; in a multi-line edit "\n" stands for CR LF.
int storedBytes(const QString& text, bool multiLine);

// Whether a change that the edit's own key handling made breaks the rule: it leaves the text past its
// room, or holding a character the edit does not take, where it was not before (or grows a text that
// already was, as one the program set may be).
bool breaksRoom(const QString& before, const QString& after, const EntryRoom& room);

} // namespace platform::gui
