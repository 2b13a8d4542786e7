# SPDX-License-Identifier: GPL-3.0-or-later
# Run by the install step: writes share/applications/ENTRY_NAME with the launcher's absolute path as its
# command. Inputs: launcher_in_prefix (the launcher's path under the prefix), entry_in, entry_name.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(launcher "${prefix}/${launcher_in_prefix}")
set(applications "${prefix}/share/applications")

# The command is quoted as a desktop entry's Exec wants it: inside double quotes, a backslash, a double
# quote, a backquote and a dollar sign are escaped by a backslash; and, the value being a string, each
# backslash is then written twice. A percent sign, which would begin a field code, is written twice
# first.
set(quoted "${launcher}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(ORBIS_START_EXEC "\"${quoted}\"")

set(entry "$ENV{DESTDIR}${applications}/${entry_name}")
message(STATUS "Installing: ${entry}")
configure_file("${entry_in}" "${entry}" @ONLY)
