// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Gui.h"

#include <QGuiApplication>
#include <QString>

// Lets the desktop match the application to its desktop entry; the id is read as Latin-1.
void SetDesktopEntryName(LPCSTR id) { QGuiApplication::setDesktopFileName(QString::fromLatin1(id)); }
