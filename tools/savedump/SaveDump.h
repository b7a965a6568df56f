// savedump: a save file as text, for players and game makers looking into a
// slot, and for tests.
//
//   savedump [--raw] [--cp 936|932] <save file>
//       the header (save time, leader, level, HP, faces), then every chunk's
//       id, name and length
//   savedump [--raw] [--cp 936|932] <save file> <chunk>
//       one chunk's fields, one a line: the fields of its record for the
//       objects the player has (100 header, 101 system record, 109 party
//       info), the chunks of the record as id, length and bytes for the rest
//
// Game text is shown in UTF-8, converted from the game's code page (936
// unless --cp says otherwise); --raw shows the stored bytes. A damaged file
// is listed as far as it reads, then the damage is named.
#pragma once

#include <string>
#include <vector>

// Runs the tool on its arguments (without the program's name). The listing
// goes to out, messages to err. Returns 0 when done, 1 when the file could
// not be read or is damaged (or has no such chunk), 2 for wrong arguments.
int RunSaveDump(const std::vector<std::string>& args, std::string& out, std::string& err);
