// The database file form written back: for tools, tests and sample games.
// The player itself never writes its database.
#pragma once

#include <string>

#include "data/DataBaseObj.h"

// The signature, then every part of the current database (part ID, length,
// payload) in ascending order of part ID. Writing runs each part's writer,
// with its side effects (the system record counts the save).
void WriteDataBase(TStream& Stream);
void SaveDataBaseToFile(const std::string& Path);
