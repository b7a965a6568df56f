// Any record or list as readable text, from its DescribeField: one line a
// chunk, "ID kind value", nested lists and records indented below their
// chunk. For tools that show a game's data and for test messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

// Every chunk the record describes when read, whether or not the writer
// would omit it. Strings are shown as their bytes (the game's code page);
// Fixed and Block bytes as hex, at most 64 of them.
std::string DumpRecord(TCatalogBaseItem& Record, int Indent = 0);
// "[ID n]" for each item, its record below.
std::string DumpList(TCatalog& List, int Indent = 0);

// The pieces of a dump line, for tools that list stored chunks the same way.
// Bytes as hex, at most 64 of them, then " ..." when there are more.
std::string DumpHex(const uint8_t* Bytes, size_t Count);
// A field kind's name ("Integer" .. "Double"), "?" for no kind.
const char* DumpKindName(uint8_t Kind);
// A double with every digit it needs to read back the same.
std::string DumpDouble(double Value);
