// dbdump: a game database file as text, for a person inspecting a game.
//
//   dbdump [--raw] [--cp 936|932] <file or game folder>
//       every part: its name and part ID, then each row's ID and name
//   dbdump [--raw] [--cp 936|932] <file or game folder> <part> [<id>]
//       one row's fields (a table needs the id; terms, system and battle
//       are single records and take none), one chunk a line
//
// A part is named by its word (actor, class, skill, item, enemy, troop,
// terrain, attribute, state, animation, tileset, terms, system, switch,
// variable, commonevent, battleranim, battle) or by its part ID. Game text
// is shown in UTF-8, converted from the game's code page (936 unless --cp
// says otherwise); --raw shows the stored bytes as they are.
#pragma once

#include <string>
#include <vector>

// Runs the tool on its arguments (without the program's name). The listing
// goes to out, messages to err. Returns the exit status: 0 done, 1 the file
// could not be read or has no such row, 2 the arguments are wrong.
int RunDbDump(const std::vector<std::string>& args, std::string& out, std::string& err);
