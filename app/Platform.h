// SPDX-License-Identifier: GPL-3.0-or-later
// The services and shared declarations that the application modules are written against: the
// platform's window, drawing, profile and help services, the database client, and the geography
// records and tables.
#pragma once

#include "platform/core/Api.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Gui.h"
#include "platform/help/WinHelp.h"
#include "platform/profile/Profile.h"

#include "dbclient/DbTalk.h"
#include "geodata/OrbIo.h"
#include "geodata/OrbUtil.h"
#include "geodata/Tables.h"
#include "geodata/Coords.h"
#include "geodata/Loaders.h"
#include "geodata/OrbisErr.h"
