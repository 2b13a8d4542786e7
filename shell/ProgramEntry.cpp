// SPDX-License-Identifier: GPL-3.0-or-later
// The program orbis. Its main() is the platform's: it makes the application object, joins the session
// and calls WINMAIN of this module. The platform's library names WINMAIN only after the module's
// library on the link line, so the program names it here to bring it in.
#include "shell/Orbis.h"

[[gnu::used]] static int (*const ENTRY)(HINSTANCE, HINSTANCE, LPSTR, int) = WINMAIN;
