// SPDX-License-Identifier: GPL-3.0-or-later
// What the editing dialogs share: where they stand, the font and the limits of their fields, the copy
// of a field between a dialog and a record and the refusal box. The repaints of the map, a field shown
// in a control and the comparison of names are the application's own (app/).
#pragma once

#include "app/DialogItems.h"
#include "app/MapView.h"
#include "app/Text.h"

#include <cstddef>
#include <cstdint>

namespace orbedit {

// Characters stored of a city's and of a state's name.
constexpr std::size_t CITYNAMESTORED = 19;
constexpr std::size_t STATENAMESTORED = 20;

// A dialog about a place in the left part of the map moves to (320, 24), with room for its frame.
constexpr app::Beside BESIDE = {320, 24, 10};

// The small fixed font on every control of the dialog from `first` to `last` that exists.
void giveFont(HWND dlg, int first, int last);
// An edit takes no more characters than its record field keeps.
void limitText(HWND dlg, int id, std::size_t chars);

// A field of a dialog or a record: where it lies in the record, its width there, the characters the
// editors store in it (always fewer than its width), and its control's id offset in the dialog.
struct Field {
    int id;
    std::size_t offset;
    std::size_t width;
    std::size_t stored;
};

// Copies the control's text into the record field: at most `stored` characters and the width less
// one, then zeros up to `stored` + 1 bytes; the bytes beyond are left as they were.
void readText(HWND dlg, int id, char* field, std::size_t width, std::size_t stored);
// Copies a terminated text into a record field in the same way.
void putText(char* field, std::size_t width, std::size_t stored, const char* text);
using app::showField;

// A refusal of the user's input: a box owned by the dialog, which stays open with what was typed.
void refuse(HWND dlg, const char* text);

// Names typed by the user are compared without regard to letter case (Windows-1252 letters).
using app::sameIgnoringCase;

// A marker colour index as the chooser and the paint can use it: outside 0..5 it is Red.
std::int16_t validColour(std::int16_t colour);

using app::repaintMap;
using app::repaintMarker;

} // namespace orbedit
