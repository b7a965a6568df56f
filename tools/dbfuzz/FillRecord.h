// Records with a value other than its default in every field they declare,
// made from their DescribeField alone: seeds for the fuzz targets and
// fixtures for round-trip tests.
//
// Integers become default + 1..5 (counts stay small), Booleans flip, Doubles
// move by a half and more, Strings carry ASCII and a two-byte character,
// Fixed fields change every byte, Blocks get bytes of 3 to 5 (off every
// set's default; as many as the Block's count field asks for), nested
// records are filled in turn and nested lists get the rows 2 and 5, down to
// a depth of two lists. Records that hold a script get a short script with
// every argument form and the end line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_EventScript.h"
#include "media/DelphiMath.h"

namespace fillrecord {

constexpr int32_t kHighestFieldId = 999;
constexpr int32_t kRowIds[] = {2, 5};

void Fill(TCatalogBaseItem& Record, int32_t Salt, int Depth = 0);
void FillOwnFields(TCatalogBaseItem& Record, int32_t Salt);

inline void FillList(TCatalog& List, int32_t Salt, int Depth = 0) {
  List.Clear();
  for (int32_t id : kRowIds) {
    TCatalogItem* item = List.GetOrCreate(id);
    Fill(*item, Salt + id * 7, Depth + 1);
  }
}

inline TWukEventScriptList SampleScript(int32_t Salt) {
  TWukEventScriptList script;
  const std::vector<std::vector<int32_t>> args = {{}, {1}, {127, 128, 300, 16384}, {-1, -2, 2147483647}};
  for (size_t i = 0; i < args.size(); ++i) {
    TWukEventScriptLine line;
    line.Code = 10110 + static_cast<int32_t>(i) * 10;
    line.Indent = static_cast<int32_t>(i % 2);
    line.Text = i % 2 ? "" : "line " + std::to_string(Salt) + " \xC4\xE3";
    line.Args = args[i];
    script.Add(line);
  }
  script.Add(TWukEventScriptLine());
  return script;
}

// The record's fields; nested lists and records only when Depth >= 0 (a
// negative Depth leaves them as they are).
inline void FillFields(TCatalogBaseItem& Record, int32_t Salt, int Depth) {
  TCatalogVarData desc;
  // Everything but Blocks first: a Block's length follows its count field.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t id = 1; id <= kHighestFieldId; ++id) {
      desc = TCatalogVarData();
      Record.DescribeField(id, desc, true);
      if ((desc.Kind == fkBlock) != (pass == 1)) continue;
      const int32_t k = Salt + id;
      switch (desc.Kind) {
        case fkInteger:
          *static_cast<int32_t*>(desc.Data) = delphi::AddW(desc.IntDefault, 1 + k % 5);
          break;
        case fkBoolean:
          *static_cast<uint8_t*>(desc.Data) = desc.BoolDefault ? 0 : 1;
          break;
        case fkDouble:
          *static_cast<double*>(desc.Data) = desc.DoubleDefault + 0.5 + k % 3;
          break;
        case fkString:
          *static_cast<std::string*>(desc.Data) = "s" + std::to_string(k) + "\xB0\xA1";
          break;
        case fkFixed: {
          auto* bytes = static_cast<uint8_t*>(desc.Data);
          for (int32_t i = 0; i < desc.Size; ++i)
            bytes[i] = static_cast<uint8_t>(bytes[i] ^ (1 + (k + i) % 7));
          break;
        }
        case fkBlock: {
          auto& block = *static_cast<std::vector<uint8_t>*>(desc.Data);
          const int32_t n = desc.Size > 0 && desc.Size <= 4096 ? desc.Size : 3;
          block.resize(static_cast<size_t>(n));
          for (int32_t i = 0; i < n; ++i)
            block[static_cast<size_t>(i)] = static_cast<uint8_t>(3 + (k + i) % 3);
          break;
        }
        case fkList:
          if (Depth >= 0 && Depth < 2) FillList(*static_cast<TCatalog*>(desc.Data), k, Depth);
          break;
        case fkRecord:
          if (Depth >= 0) Fill(*static_cast<TCatalogBaseItem*>(desc.Data), k, Depth);
          break;
        default:
          break;
      }
    }
  }
}

// Only the record's own fields: nested lists and records are left as they
// are, and a page keeps its script.
inline void FillOwnFields(TCatalogBaseItem& Record, int32_t Salt) { FillFields(Record, Salt, -1); }

inline void Fill(TCatalogBaseItem& Record, int32_t Salt, int Depth) {
  FillFields(Record, Salt, Depth);
  if (auto* page = dynamic_cast<TWukBaseEventPageItem*>(&Record)) {
    page->Script = SampleScript(Salt);
    page->EncodeScript();
  }
}

}  // namespace fillrecord
