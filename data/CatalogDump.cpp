/*
 * Renders a record or list as indented text by asking the record's own DescribeField about each
 * possible ID and formatting the field the descriptor points at. DumpRecord and DumpList call each
 * other with a deeper Indent, so the text nests as the data does. The smaller helpers format
 * single values and return plain text without a line break.
 */
#include "data/CatalogDump.h"

#include <cstdio>

namespace {

constexpr size_t kMaxHexBytes = 64;

}  // namespace

std::string DumpHex(const uint8_t* Bytes, size_t Count) {
  std::string s;
  // Room for a space, two hex digits and the terminator.
  char buf[4];
  for (size_t i = 0; i < Count && i < kMaxHexBytes; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", Bytes[i]);
    s += buf;
  }
  if (Count > kMaxHexBytes) s += " ...";
  return s;
}

const char* DumpKindName(uint8_t Kind) {
  // Indexed by TFieldKind, so the order must follow that enum; fkNone is 8 and gives "?".
  static const char* const names[] = {"Integer", "Fixed",  "Block",   "String",
                                      "List",    "Record", "Boolean", "Double"};
  return Kind < 8 ? names[Kind] : "?";
}

std::string DumpDouble(double Value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", Value);
  return buf;
}

std::string DumpRecord(TCatalogBaseItem& Record, int Indent) {
  std::string out;
  std::string pad(static_cast<size_t>(Indent) * 2, ' ');
  TCatalogVarData desc;
  for (int32_t id = 1; id <= 999; ++id) {
    // The descriptor is reused, and a record leaves it alone for an ID it lacks; without this
    // reset the previous field would be printed again.
    desc.Kind = fkNone;
    Record.DescribeField(id, desc, true);
    if (desc.Kind == fkNone) continue;
    out += pad + std::to_string(id) + " " + DumpKindName(desc.Kind) + " ";
    switch (desc.Kind) {
      case fkInteger:
        out += std::to_string(*static_cast<const int32_t*>(desc.Data)) + "\n";
        break;
      case fkFixed:
        // A negative Size would become a huge size_t and make DumpHex read past the field, so it
        // counts as 0.
        out += DumpHex(static_cast<const uint8_t*>(desc.Data),
                       desc.Size < 0 ? 0 : static_cast<size_t>(desc.Size)) +
               "\n";
        break;
      case fkBlock: {
        const auto& block = *static_cast<const std::vector<uint8_t>*>(desc.Data);
        out += "(" + std::to_string(block.size()) + ") " + DumpHex(block.data(), block.size()) + "\n";
        break;
      }
      case fkString:
        out += "\"" + *static_cast<const std::string*>(desc.Data) + "\"\n";
        break;
      case fkList: {
        auto* list = static_cast<TCatalog*>(desc.Data);
        // From Indent 0, item headings get 2 spaces and their fields 4.
        out += "(" + std::to_string(list->Count()) + ")\n" + DumpList(*list, Indent + 1);
        break;
      }
      case fkRecord:
        out += "\n" + DumpRecord(*static_cast<TCatalogBaseItem*>(desc.Data), Indent + 1);
        break;
      case fkBoolean:
        out += std::to_string(*static_cast<const uint8_t*>(desc.Data)) + "\n";
        break;
      case fkDouble:
        out += DumpDouble(*static_cast<const double*>(desc.Data)) + "\n";
        break;
    }
  }
  return out;
}

std::string DumpList(TCatalog& List, int Indent) {
  std::string out;
  std::string pad(static_cast<size_t>(Indent) * 2, ' ');
  for (const auto& item : List.AllItems()) {
    out += pad + "[ID " + std::to_string(item->ID) + "]\n";
    out += DumpRecord(*item, Indent + 1);
  }
  return out;
}
