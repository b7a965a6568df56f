/*
 * Checks the binary form of catalog records and lists with GoogleTest. Small test types describe
 * their fields by number; the tests fill them, compare the saved bytes with bytes written out by
 * hand, and load them again. A record is a run of chunks, each an ID, a length and a payload,
 * ended by a zero byte, while a list is a count followed by items, each an ID and a record.
 * Further tests feed odd, damaged and cut-off input, and the last group covers lookup, numbering,
 * deletion and copying in lists.
 */
#include "data/Catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// A list item with one Integer field.
class TSubItem : public TCatalogItem {
 public:
  explicit TSubItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t V;
  void Clear() override {
    TCatalogItem::Clear();
    V = 0;
  }
  // An ID without a case leaves the description untouched, which is how a type says that it does
  // not know the field.
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool) override {
    if (ID == 1) DefineInteger(Desc, V, 0);
  }
};

class TSubList : public TCatalogOf<TSubItem> {
 public:
  // The text is the message raised by a failed ItemById or ItemByIndex, and a list test below
  // compares it literally.
  TSubList() : TCatalogOf("指定了无效的测试项。") {}
};

// Only kinds that the writer may omit: all defaults save as 00.
class TOmittable : public TCatalogBaseItem {
 public:
  TOmittable() { Clear(); }
  int32_t Int;
  std::string Text;
  uint8_t Flag;
  double Real;
  // These values must equal the defaults given in DescribeField. If they differed, a freshly
  // cleared record would write chunks and the one-byte expectation would fail.
  void Clear() override {
    Int = 7;
    Text.clear();
    Flag = 1;
    Real = 0.5;
  }
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool) override {
    switch (ID) {
      case 1:
        DefineInteger(Desc, Int, 7);
        break;
      case 4:
        // With true an empty string is left out of the output; the Always field below passes false
        // and is written even when empty.
        DefineString(Desc, Text, true);
        break;
      case 7:
        DefineBoolean(Desc, Flag, 1);
        break;
      case 8:
        DefineDouble(Desc, Real, 0.5);
        break;
    }
  }
};

// A field of every kind.
class TEveryKind : public TCatalogBaseItem {
 public:
  TEveryKind() { Clear(); }
  int32_t Int;
  uint8_t Fixed[3];
  std::vector<uint8_t> Block;
  std::string Text;
  TSubList List;
  TSubItem Nested;
  uint8_t Flag;
  double Real;
  int32_t ReadOnly;    // described only while reading
  std::string Always;  // a String that is written even when empty
  void Clear() override {
    Int = 7;
    // A filler that no test input writes to the first byte, so a skipped Fixed chunk can be told
    // from one that was read.
    std::memset(Fixed, 0xEE, sizeof Fixed);
    Block.clear();
    Text.clear();
    List.Clear();
    Nested.Clear();
    Flag = 1;
    Real = 0.5;
    ReadOnly = 0;
    Always.clear();
  }
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override {
    switch (ID) {
      case 1:
        DefineInteger(Desc, Int, 7);
        break;
      case 2:
        DefineFixed(Desc, Fixed);
        break;
      case 3:
        DefineBlock(Desc, Block);
        break;
      case 4:
        DefineString(Desc, Text, true);
        break;
      case 5:
        DefineList(Desc, List);
        break;
      case 6:
        DefineRecord(Desc, Nested);
        break;
      case 7:
        DefineBoolean(Desc, Flag, 1);
        break;
      case 8:
        DefineDouble(Desc, Real, 0.5);
        break;
      case 9:
        // While writing, the field stays undescribed, so no chunk with ID 9 is produced.
        if (Reading) DefineInteger(Desc, ReadOnly, 0);
        break;
      case 999:
        // An ID above 127 makes the ID itself take two bytes: 0x87 0x67 is 7 * 128 + 103 = 999.
        DefineString(Desc, Always, false);
        break;
    }
  }
};

// The bytes of TEveryKind at its defaults.
const Bytes kEveryKindDefaults = {0x02, 0x03, 0xEE, 0xEE, 0xEE,  // 2 Fixed, always
                                  0x03, 0x00,                    // 3 Block, empty
                                  0x05, 0x01, 0x00,              // 5 List, count 0
                                  0x06, 0x01, 0x00,              // 6 Record, empty record
                                  0x87, 0x67, 0x00,              // 999 String, empty
                                  0x00};

template <class T>
void LoadBytes(T& rec, const Bytes& b) {
  rec.LoadFromBytes(b);
}

// Covers both directions: defaults produce nothing but the terminator, and loading that terminator
// into a changed record brings the defaults back. The second half fails if loading does not reset
// fields that have no chunk.
TEST(Record, DefaultsOfOmittableKindsSaveAsOneZeroByte) {
  TOmittable r;
  EXPECT_EQ(r.SaveToBytes(), Bytes{0x00});
  r.Int = 1;
  r.Text = "x";
  r.Flag = 0;
  r.Real = 2;
  r.LoadFromBytes({0x00});
  EXPECT_EQ(r.Int, 7);
  EXPECT_EQ(r.Text, "");
  EXPECT_EQ(r.Flag, 1);
  EXPECT_EQ(r.Real, 0.5);
}

// An ordinary comparison finds NaN unequal to 0.5 and would write a Double chunk. The single zero
// byte shows that NaN is left out instead.
TEST(Record, DoubleDefaultComparesNanAsEqual) {
  TOmittable r;
  r.Real = std::nan("");
  EXPECT_EQ(r.SaveToBytes(), Bytes{0x00});
}

TEST(Record, EveryKindWritesTheBytesOfTheFormat) {
  TEveryKind r;
  // Fixed, Block, List, Record and the Always string appear even at their defaults; the Integer,
  // Boolean, Double and omittable String do not.
  EXPECT_EQ(r.SaveToBytes(), kEveryKindDefaults);

  // Negative numbers are stored as their 32-bit pattern in groups of seven bits, highest first, so
  // -1 takes the full five bytes.
  r.Int = -1;
  r.Fixed[0] = 1, r.Fixed[1] = 2, r.Fixed[2] = 3;
  r.Block = {0xAA, 0xBB};
  r.Text = "ab";
  // Gives a payload of six bytes: count 1, ID 3, then the item's record with its field 1 set to 5
  // and its terminator.
  r.List.GetOrCreate(3)->V = 5;
  r.Flag = 2;
  // The double is stored low byte first, so the pattern 0x3FF8000000000000 ends in F8 3F.
  r.Real = 1.5;
  r.ReadOnly = 9;  // never written
  r.Always = "z";
  const Bytes expected = {0x01, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,        // 1 Integer -1, sized varint
                          0x02, 0x03, 0x01, 0x02, 0x03,                    // 2 Fixed
                          0x03, 0x02, 0xAA, 0xBB,                          // 3 Block
                          0x04, 0x02, 'a',  'b',                           // 4 String
                          0x05, 0x06, 0x01, 0x03, 0x01, 0x01, 0x05, 0x00,  // 5 List: 1 item, ID 3, {1: 5}
                          0x06, 0x01, 0x00,                                // 6 Record
                          0x07, 0x01, 0x02,                                // 7 Boolean, a 2 stays 2
                          0x08, 0x08, 0,    0,    0,    0,    0,    0,    0xF8, 0x3F,  // 8 Double 1.5
                          0x87, 0x67, 0x01, 'z',                                       // 999 String
                          0x00};
  Bytes saved = r.SaveToBytes();
  EXPECT_EQ(saved, expected);

  TEveryKind back;
  back.LoadFromBytes(saved);
  EXPECT_EQ(back.Int, -1);
  EXPECT_EQ(Bytes(back.Fixed, back.Fixed + 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(back.Block, (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(back.Text, "ab");
  ASSERT_EQ(back.List.Count(), 1);
  EXPECT_EQ(back.List.ItemAt(0)->ID, 3);
  EXPECT_EQ(back.List.ItemAt(0)->V, 5);
  EXPECT_EQ(back.Flag, 2);
  EXPECT_EQ(back.Real, 1.5);
  // Stays at its cleared value, because the 9 set in the source record was not written.
  EXPECT_EQ(back.ReadOnly, 0);
  EXPECT_EQ(back.Always, "z");
  EXPECT_EQ(back.SaveToBytes(), saved);
}

// Each row gives an input and the values expected in five fields. Where a chunk is to be skipped,
// an Integer chunk with the value 5 follows it: reading that 5 proves that the reader went on at
// the right byte. An expected first Fixed byte of 0xEE means that the field was left alone. In the
// nested case the payload is five bytes long, the inner record ends after four, and the spare byte
// must be passed over.
TEST(Record, ReaderToleratesWhatTheFormatAllows) {
  struct Case {
    const char* what;
    Bytes in;
    int32_t intValue;
    uint8_t fixed0;
    uint8_t flag;
    double real;
    int32_t nested;
  } cases[] = {
      {"chunks out of order", {0x07, 0x01, 0x00, 0x01, 0x01, 0x05, 0x00}, 5, 0xEE, 0, 0.5, 0},
      {"repeated chunk: later wins", {0x01, 0x01, 0x05, 0x01, 0x01, 0x06, 0x00}, 6, 0xEE, 1, 0.5, 0},
      {"unknown ID 500 skipped", {0x83, 0x74, 0x02, 0xFF, 0xFF, 0x01, 0x01, 0x05, 0x00}, 5, 0xEE, 1, 0.5, 0},
      {"Fixed one byte short skipped", {0x02, 0x02, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00}, 5, 0xEE, 1, 0.5, 0},
      {"Fixed one byte long skipped", {0x02, 0x04, 1, 2, 3, 4, 0x01, 0x01, 0x05, 0x00}, 5, 0xEE, 1, 0.5, 0},
      {"Fixed of the right length", {0x02, 0x03, 0x09, 0x02, 0x03, 0x00}, 7, 0x09, 1, 0.5, 0},
      {"Boolean of length 2 skipped", {0x07, 0x02, 0x00, 0x00, 0x01, 0x01, 0x05, 0x00}, 5, 0xEE, 1, 0.5, 0},
      {"Double of length 7 skipped",
       {0x08, 0x07, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x01, 0x01, 0x05, 0x00},
       5,
       0xEE,
       1,
       0.5,
       0},
      {"Integer length longer than its varint",
       {0x01, 0x03, 0x05, 0xFF, 0xFF, 0x07, 0x01, 0x00, 0x00},
       5,
       0xEE,
       0,
       0.5,
       0},
      {"Integer varint without its count byte", {0x01, 0x01, 0x05, 0x00}, 5, 0xEE, 1, 0.5, 0},
      {"nested record with trailing bytes",
       {0x06, 0x05, 0x01, 0x01, 0x09, 0x00, 0xEE, 0x01, 0x01, 0x05, 0x00},
       5,
       0xEE,
       1,
       0.5,
       9},
      {"Double of length 8", {0x08, 0x08, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 0x00}, 7, 0xEE, 1, 2.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TEveryKind r;
    r.Int = 123;  // reading starts from Clear
    r.LoadFromBytes(c.in);
    EXPECT_EQ(r.Int, c.intValue);
    EXPECT_EQ(r.Fixed[0], c.fixed0);
    EXPECT_EQ(r.Flag, c.flag);
    EXPECT_EQ(r.Real, c.real);
    EXPECT_EQ(r.Nested.V, c.nested);
  }
}

// A value taken from ID 9 is lost on the next save: the output is that of an untouched record.
TEST(Record, ReadOnlyIdIsReadButNotWritten) {
  TEveryKind r;
  r.LoadFromBytes({0x09, 0x01, 0x05, 0x00});
  EXPECT_EQ(r.ReadOnly, 5);
  EXPECT_EQ(r.SaveToBytes(), kEveryKindDefaults);
}

// Every kind of damage has to end in the same error with the same message. The five bytes 8F FF FF
// FF 7F encode a length of -1, and 87 FF FF FF 7F encode 2147483647, far more than the input
// holds. In the two nested cases bytes do follow, but they belong to the outer record, so the
// inner reader must stop at the end of its own payload.
TEST(Record, DamagedInputRaisesReadError) {
  struct Case {
    const char* what;
    Bytes in;
  } cases[] = {
      {"empty", {}},
      {"no terminator", {0x01, 0x01, 0x05}},
      {"negative chunk length", {0x83, 0x74, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
      {"string longer than the rest", {0x04, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0x00}},
      {"block longer than the rest", {0x03, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0xAA, 0x00}},
      {"unknown chunk longer than the rest", {0x83, 0x74, 0x10, 0x00}},
      {"nested record running past its payload", {0x06, 0x02, 0x01, 0x01, 0x09, 0x00, 0x00}},
      {"nested list running past its payload", {0x05, 0x02, 0x01, 0x01, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TEveryKind r;
    try {
      r.LoadFromBytes(c.in);
      // Reached when loading raises nothing; without it a reader that accepts the damage would
      // pass.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "数据流读入错误");
    }
  }
}

// Tries every proper prefix of a record in which each field that is written has a chunk, so the
// cut falls at and inside chunks of every kind. The full length is left out, since it loads.
TEST(Record, EveryTruncationRaisesReadError) {
  TEveryKind r;
  r.Int = -1;
  r.Block = {1, 2, 3};
  r.Text = "text";
  r.List.SetCount(2);
  // 300 needs two bytes as a varint, 0x82 0x2C, so one of the cuts splits a number.
  r.List.ItemAt(1)->V = 300;
  r.Nested.V = 4;
  r.Flag = 0;
  r.Real = 3;
  Bytes full = r.SaveToBytes();
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    TEveryKind back;
    EXPECT_THROW(back.LoadFromBytes(cut), EReadError);
  }
}

TEST(Record, ReadsTheSameFromAFile) {
  TEveryKind r;
  r.Text = "file";
  r.List.SetCount(2);
  r.Nested.V = 6;
  Bytes saved = r.SaveToBytes();
  // Makes the saved data one byte longer than the record, hence the expected position of size
  // minus one: the reader must stop right behind the terminator.
  saved.push_back(0x42);  // whatever follows the record stays unread
  std::string path = (std::filesystem::temp_directory_path() / "records_catalog_file.bin").string();
  TMemoryStream(saved).SaveToFile(path);
  TEveryKind back;
  {
    // The inner block closes the stream before the file is removed, as some platforms refuse to
    // delete an open file.
    TFileStream f(path, TFileStream::fmOpenRead);
    back.LoadFromStream(f);
    EXPECT_EQ(f.Position(), static_cast<int64_t>(saved.size()) - 1);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(back.Nested.V, 6);
  EXPECT_EQ(back.List.Count(), 2);
  EXPECT_EQ(back.SaveToBytes(), r.SaveToBytes());
}

// Checks that the copy replaces old contents and is independent of its source: changing a's item
// afterwards must not show in b. Always starts as "old" to prove that an empty string in the
// source overwrites it.
TEST(Record, AssignCopiesBySerialisation) {
  TEveryKind a;
  a.Int = 42;
  a.Text = "src";
  a.List.SetCount(3);
  a.List.ItemAt(2)->V = -5;
  TEveryKind b;
  b.Always = "old";
  b.Assign(a);
  EXPECT_EQ(b.SaveToBytes(), a.SaveToBytes());
  a.List.ItemAt(2)->V = 0;
  EXPECT_EQ(b.List.ItemAt(2)->V, -5);
  EXPECT_EQ(b.Always, "");
  // Assigning a record to itself must not clear it before its contents have been taken.
  b.Assign(b);
  EXPECT_EQ(b.Int, 42);
}

// A description can be reused for several fields, so it matters what each call leaves behind.
// DefineInteger sets the kind, the size and its own default, while the Boolean default of 9 put
// there by hand survives.
TEST(Record, DefineOperationsSetOnlyWhatTheyName) {
  TCatalogVarData d;
  int32_t i = 0;
  DefineField(d, fkFixed, &i, 4);
  EXPECT_EQ(d.IntDefault, 2147483647);
  d.BoolDefault = 9;
  DefineInteger(d, i, 3);
  EXPECT_EQ(d.Kind, fkInteger);
  EXPECT_EQ(d.Size, 0);
  EXPECT_EQ(d.IntDefault, 3);
  EXPECT_EQ(d.BoolDefault, 9);
}

// ---------------------------------------------------------------------------
// Lists

std::vector<int32_t> Ids(const TSubList& l) {
  std::vector<int32_t> ids;
  for (TSubItem* it : l) ids.push_back(it->ID);
  return ids;
}

TEST(List, ReadSortsByIdAndRepeatedIdKeepsTheLaterCopy) {
  TSubList l;
  // count 4: ID 3 {V 30}, ID 1 {V 10}, ID 2 {V 20}, ID 2 {V 22}
  l.LoadFromBytes({0x04, 0x03, 0x01, 0x01, 0x1E, 0x00, 0x01, 0x01, 0x01, 0x0A, 0x00,
                   0x02, 0x01, 0x01, 0x14, 0x00, 0x02, 0x01, 0x01, 0x16, 0x00});
  // Four items come in and three remain: the list is ordered by ID whatever the input's order, and
  // the second copy of ID 2 replaces the first. The count written below is therefore 3.
  EXPECT_EQ(Ids(l), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(l.Find(1)->V, 10);
  EXPECT_EQ(l.Find(2)->V, 22);
  EXPECT_EQ(l.Find(3)->V, 30);
  // The written form is in list order.
  EXPECT_EQ(l.SaveToBytes(), (Bytes{0x03, 0x01, 0x01, 0x01, 0x0A, 0x00, 0x02, 0x01, 0x01, 0x16, 0x00, 0x03,
                                    0x01, 0x01, 0x1E, 0x00}));
}

// A failed load must not leave old items or half the new ones behind.
TEST(List, TruncatedListIsEmptiedAndRaises) {
  TSubList l;
  l.SetCount(5);
  Bytes full = {0x02, 0x01, 0x01, 0x01, 0x0A, 0x00, 0x02, 0x00};
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    // Refilled before each cut, so a count of 0 afterwards shows that the failed load emptied the
    // list.
    l.SetCount(5);
    EXPECT_THROW(l.LoadFromBytes(cut), EReadError);
    EXPECT_EQ(l.Count(), 0);
  }
  l.LoadFromBytes(full);
  EXPECT_EQ(l.Count(), 2);
}

// IDs may have gaps and the list stays sorted by them. Append takes the last ID plus one and does
// not fill a gap: with 5 as the last it gives 6, although 3 and 4 are free.
TEST(List, FindGetOrCreateAppend) {
  TSubList l;
  EXPECT_EQ(l.Find(1), nullptr);
  EXPECT_EQ(l.Append()->ID, 1);
  l.GetOrCreate(5);
  l.GetOrCreate(2);
  EXPECT_EQ(Ids(l), (std::vector<int32_t>{1, 2, 5}));
  EXPECT_EQ(l.Find(5)->ID, 5);
  EXPECT_EQ(l.Find(4), nullptr);
  EXPECT_EQ(l.Find(6), nullptr);
  EXPECT_EQ(l.Find(0), nullptr);
  EXPECT_EQ(l.Find(-3), nullptr);
  TSubItem* two = l.Find(2);
  // An existing ID returns the same object, not a new or replaced one.
  EXPECT_EQ(l.GetOrCreate(2), two);
  l.GetOrCreate(-1);  // IDs below 1 sort first
  EXPECT_EQ(Ids(l), (std::vector<int32_t>{-1, 1, 2, 5}));
  EXPECT_EQ(l.Append()->ID, 6);
}

// Delete takes an ID, and the items behind it move down by one: the V values 10, 20, 30, 40 become
// 10, 30, 40 under the IDs 1 to 3. An ID kept elsewhere for a later item then names its neighbour.
TEST(List, DeleteRenumbersTheItemsAfter) {
  TSubList l;
  l.SetCount(4);
  for (TSubItem* it : l) it->V = it->ID * 10;
  l.Delete(2);
  EXPECT_EQ(Ids(l), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(l.Find(2)->V, 30);
  EXPECT_EQ(l.Find(3)->V, 40);
  l.Delete(7);  // missing: nothing
  EXPECT_EQ(l.Count(), 3);
}

// The two ends differ: an index past the last item gives null, while a negative one raises
// EListError. A count of zero or below leaves an empty list.
TEST(List, SetCountAndItemAt) {
  TSubList l;
  l.SetCount(3);
  EXPECT_EQ(Ids(l), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(l.ItemAt(3), nullptr);
  EXPECT_THROW(l.ItemAt(-1), EListError);
  for (int32_t n : {0, -1}) {
    l.SetCount(n);
    EXPECT_EQ(l.Count(), 0);
  }
}

TEST(List, TypedLookupsRaiseTheTablesMessage) {
  TSubList l;
  l.SetCount(1);
  EXPECT_EQ(l.ItemById(1).ID, 1);
  EXPECT_EQ(&l.ItemByIndex(0), l.ItemAt(0));
  // The unary plus turns both lambdas into plain function pointers; without it they would have
  // different types and could not share one braced list.
  for (auto lookup : {+[](TSubList& t) { t.ItemById(2); }, +[](TSubList& t) { t.ItemByIndex(1); }}) {
    try {
      lookup(l);
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), "指定了无效的测试项。");
    }
  }
  // A negative index is the list's own index error, before the table's.
  try {
    l.ItemByIndex(-1);
    ADD_FAILURE() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "列表索引越界 (-1)");
  }
}

// The four items b had are replaced and the gap between 2 and 9 is kept, so IDs are copied and not
// renumbered. The differing pointers show that each list owns its own items.
TEST(List, AssignCopiesEveryItem) {
  TSubList a;
  a.GetOrCreate(2)->V = 7;
  a.GetOrCreate(9)->V = 8;
  TSubList b;
  b.SetCount(4);
  b.Assign(a);
  EXPECT_EQ(Ids(b), (std::vector<int32_t>{2, 9}));
  EXPECT_EQ(b.Find(9)->V, 8);
  EXPECT_NE(b.Find(9), a.Find(9));
  b.Assign(b);
  EXPECT_EQ(b.Count(), 2);
}

// The bytes encode a count of -1, which reads as an empty list without an error, unlike a negative
// chunk length in a record.
TEST(List, NegativeCountReadsNoItem) {
  TSubList l;
  l.LoadFromBytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(l.Count(), 0);
}

}  // namespace
