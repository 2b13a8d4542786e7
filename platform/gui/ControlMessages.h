// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of each kind of control (LB_, CB_, EM_, BM_), answered from its Qt widget. Internal
// to the window system.
#pragma once

#include "platform/gui/Host.h"

#include <QVariant>

#include <string>

class QComboBox;

namespace platform::gui {

class ListBox;

// Where drop-down items keep their Windows-1252 bytes.
constexpr int kItemTextRole = Qt::UserRole;
std::string itemText(const QVariant& data);

// The text argument of a message (nullptr counts as empty).
const char* textParam(LPARAM lParam);
// WM_GETTEXT: the text cut to the buffer's size - 1 characters and terminated; gives the length.
LRESULT copyText(const std::string& text, LPARAM buffer, WPARAM size);

LRESULT listMessage(Host& h, ListBox* list, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT comboMessage(Host& h, QComboBox* combo, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT editMessage(Host& h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT buttonMessage(Host& h, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace platform::gui
