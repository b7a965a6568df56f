// Stand-in state and attribute tables for the tests of records whose writer
// trims per-id sets against the size of those tables.
#pragma once

#include <cstdint>

#include "data/DataBaseObj.h"

// While it lives, DbStatus and DbAttrib hold the given numbers of rows.
class ScopedStateAndAttributeTables {
 public:
  ScopedStateAndAttributeTables(int32_t States, int32_t Attributes)
      : oldStatus_(DbStatus), oldAttrib_(DbAttrib) {
    status_.SetCount(States);
    attrib_.SetCount(Attributes);
    DbStatus = &status_;
    DbAttrib = &attrib_;
  }
  ~ScopedStateAndAttributeTables() {
    DbStatus = oldStatus_;
    DbAttrib = oldAttrib_;
  }
  ScopedStateAndAttributeTables(const ScopedStateAndAttributeTables&) = delete;
  ScopedStateAndAttributeTables& operator=(const ScopedStateAndAttributeTables&) = delete;

 private:
  TWukStatus status_;
  TWukAttrib attrib_;
  TWukStatus* oldStatus_;
  TWukAttrib* oldAttrib_;
};
