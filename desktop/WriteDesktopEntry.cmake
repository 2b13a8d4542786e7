# SPDX-License-Identifier: GPL-3.0-or-later
# Run by the install step: writes share/applications/orbis.desktop with the launcher's absolute path as
# its command. Inputs: bindir, datadir (relative to the prefix, or absolute) and entry_in.
if(IS_ABSOLUTE "${bindir}")
  set(launcher "${bindir}/orbis-start")
else()
  set(launcher "${CMAKE_INSTALL_PREFIX}/${bindir}/orbis-start")
endif()
if(IS_ABSOLUTE "${datadir}")
  set(applications "${datadir}/applications")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${datadir}/applications")
endif()

# The command is quoted as a desktop entry's Exec wants it: inside double quotes, a backslash, a double
# quote, a backquote and a dollar sign are escaped by a backslash; and, the value being a string, each
# backslash is then written twice.
set(quoted "${launcher}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(ORBIS_START_EXEC "\"${quoted}\"")

set(entry "$ENV{DESTDIR}${applications}/orbis.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${entry_in}" "${entry}" @ONLY)
