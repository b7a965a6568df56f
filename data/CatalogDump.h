// Any record or list as readable text, from its DescribeField: one line a
// chunk, "ID kind value", nested lists and records indented below their
// chunk. For tools that show a game's data and for test messages.
#pragma once

#include <string>

#include "data/Catalog.h"

// Every chunk the record describes when read, whether or not the writer
// would omit it. Strings are shown as their bytes (the game's code page);
// Fixed and Block bytes as hex, at most 64 of them.
std::string DumpRecord(TCatalogBaseItem& Record, int Indent = 0);
// "[ID n]" for each item, its record below.
std::string DumpList(TCatalog& List, int Indent = 0);
