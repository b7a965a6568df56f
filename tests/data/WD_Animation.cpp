/*
 * Checks how an animation item and its list turn record bytes into fields and back again. One
 * builder makes a complete animation record, a second numbers such records into a list, and the
 * tests load them, compare fields and save. Several tests load the same list object repeatedly,
 * because an item kept from an earlier load must stay at its address and still pick up a changed
 * record. The other cases cover defaults, edits made after loading, input that is cut short and
 * lookups that miss.
 */
#include "data/WD_Animation.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

namespace {

// An animation with one frame of two cells and one timing.
Bytes HitAnimation(const std::string& name) {
  // The two cells share chunks 1 to 10 between them, 1 to 5 here and 6 to 10 in the next, so the
  // decoding test can check all ten.
  const Bytes cell1 = Record().Byte(1, 0).Int(2, 7).Int(3, -12).Int(4, 30).Int(5, 150).End();
  const Bytes cell2 = Record().Int(6, 50).Int(7, 60).Int(8, 70).Int(9, 0).Int(10, 40).End();
  const Bytes frame = Record().Raw(1, recbytes::List({{1, cell1}, {2, cell2}})).End();
  // Chunk 2 nests a whole sound record. The zero in chunk 6 is the blue flash value, which must
  // replace a non-zero default and not be taken for an absent chunk.
  const Bytes timing = Record()
                           .Int(1, 3)
                           .Raw(2, Record().Str(1, "slash").Int(3, 80).End())
                           .Byte(3, 2)
                           .Int(4, 10)
                           .Int(5, 20)
                           .Int(6, 0)
                           .Int(7, 25)
                           .Int(8, 1)
                           .End();
  return Record()
      .Str(1, name)
      .Str(2, "hit")
      .Byte(3, 1)
      .Raw(6, recbytes::List({{1, timing}}))
      .Byte(9, 1)
      .Byte(10, 0)
      .Raw(12, recbytes::List({{1, frame}}))
      .End();
}

Bytes AnimationList(const std::vector<std::string>& names) {
  std::vector<std::pair<int32_t, Bytes>> items;
  // IDs start at 1, so {"Hit", "Fire"} gives Hit ID 1 and Fire ID 2, one more than the index
  // ItemAt takes.
  for (size_t i = 0; i < names.size(); ++i)
    items.push_back({static_cast<int32_t>(i + 1), HitAnimation(names[i])});
  return recbytes::List(items);
}

}  // namespace

TEST(WukAnimation, NewAnimationDefaults) {
  TWukAnimationItem a(1);
  EXPECT_EQ(a.FrameCount(), 20);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(a.Frames.ItemAt(i)->ID, i + 1);
    EXPECT_EQ(a.Frames.ItemAt(i)->Cells.Count(), 0);
  }
  EXPECT_EQ(a.Timings.Count(), 0);
  EXPECT_EQ(a.Position, 2);
  EXPECT_EQ(a.Scope, 0);
  EXPECT_EQ(a.LargeCells, 0);
  EXPECT_TRUE(a.NeedsParse);

  TWukAnimationCellItem c(1);
  EXPECT_EQ(c.Visible, 1);
  EXPECT_EQ(c.Zoom, 100);
  EXPECT_EQ(c.Red + c.Green + c.Blue + c.Saturation, 400);
  EXPECT_EQ(c.Transparency, 0);
  // A cell at its defaults writes no chunks, which leaves just the zero byte that ends a record.
  EXPECT_EQ(c.SaveToBytes(), Bytes{0});

  TWukAnimationTimingItem t(1);
  EXPECT_TRUE(t.Sound.IsOff());
  EXPECT_EQ(t.FlashRed + t.FlashGreen + t.FlashBlue + t.FlashStrength, 4 * 31);
  EXPECT_EQ(t.FlashScope, 0);
  EXPECT_EQ(t.Shake, 0);
}

TEST(WukAnimation, HandBuiltRecordDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = HitAnimation("Hit");
  TWukAnimationItem a(1);
  a.LoadFromBytes(bytes);
  EXPECT_EQ(a.Name, "Hit");
  EXPECT_EQ(a.SheetName, "hit");
  EXPECT_EQ(a.LargeCells, 1);
  EXPECT_EQ(a.Scope, 1);
  EXPECT_EQ(a.Position, 0);
  ASSERT_EQ(a.FrameCount(), 1);  // the stored frames replace the 20 defaults
  const TWukAnimationCell& cells = a.Frames.ItemAt(0)->Cells;
  ASSERT_EQ(cells.Count(), 2);
  // ItemAt gives null past the end, as the check on index 2 below shows, so the count is asserted
  // before this dereference.
  const TWukAnimationCellItem& c1 = *cells.ItemAt(0);
  EXPECT_EQ(c1.Visible, 0);
  EXPECT_EQ(c1.CellIndex, 7);
  EXPECT_EQ(c1.X, -12);
  EXPECT_EQ(c1.Y, 30);
  EXPECT_EQ(c1.Zoom, 150);
  const TWukAnimationCellItem& c2 = *cells.ItemAt(1);
  EXPECT_EQ(c2.Red, 50);
  EXPECT_EQ(c2.Green, 60);
  EXPECT_EQ(c2.Blue, 70);
  EXPECT_EQ(c2.Saturation, 0);
  EXPECT_EQ(c2.Transparency, 40);
  EXPECT_EQ(cells.ItemAt(2), nullptr);
  ASSERT_EQ(a.Timings.Count(), 1);
  const TWukAnimationTimingItem& t = *a.Timings.ItemAt(0);
  EXPECT_EQ(t.Frame, 3);
  EXPECT_EQ(t.Sound.Name, "slash");
  EXPECT_EQ(t.Sound.Volume, 80);
  EXPECT_EQ(t.FlashScope, 2);
  EXPECT_EQ(t.FlashRed, 10);
  EXPECT_EQ(t.FlashGreen, 20);
  EXPECT_EQ(t.FlashBlue, 0);
  EXPECT_EQ(t.FlashStrength, 25);
  EXPECT_EQ(t.Shake, 1);
  EXPECT_EQ(a.RawData, bytes);

  // A fresh item writes the fields, a loaded one its bytes: both the same.
  TWukAnimation list;
  list.LoadFromBytes(recbytes::List({{1, bytes}}));
  EXPECT_EQ(list.SaveToBytes(), recbytes::List({{1, bytes}}));
}

TEST(WukAnimation, ReadingTheSameListAgainKeepsTheItems) {
  const Bytes bytes = AnimationList({"Hit", "Fire", "Ice"});
  TWukAnimation list;
  list.LoadFromBytes(bytes);
  ASSERT_EQ(list.Count(), 3);
  TWukAnimationItem* fire = list.ItemAt(1);
  list.LoadFromBytes(bytes);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAt(1), fire);  // kept, not rebuilt
  EXPECT_EQ(fire->Name, "Fire");
  EXPECT_EQ(list.ItemAt(2)->Name, "Ice");
  EXPECT_EQ(list.SaveToBytes(), bytes);

  // A shorter list drops the surplus from the end.
  list.LoadFromBytes(AnimationList({"Hit", "Fire"}));
  ASSERT_EQ(list.Count(), 2);
  // The dropped item is ID 3, so the pointer to ID 2 taken before both reloads still refers to a
  // live item.
  EXPECT_EQ(list.ItemAt(1), fire);
}

// The list keeps what the file does not name: after a reset (animation 1
// alone) a file of animations 2 and 3 leaves all three.
TEST(WukAnimation, ItemsTheListDoesNotNameAreKept) {
  TWukAnimation list;
  // Creates ID 1 with an empty name. The load then adds IDs 2 and 3 and leaves it as it is.
  list.SetCount(1);
  list.LoadFromBytes(recbytes::List({{2, HitAnimation("Fire")}, {3, HitAnimation("Ice")}}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemById(1).Name, "");
  EXPECT_EQ(list.ItemById(2).Name, "Fire");
  EXPECT_EQ(list.ItemById(3).Name, "Ice");
}

// A kept item whose record has changed (here to a record of the same size)
// is parsed again instead of being skipped by its old length.
TEST(WukAnimation, AChangedRecordIsParsedAgain) {
  TWukAnimation list;
  list.LoadFromBytes(AnimationList({"Hit", "Fire", "Ice"}));
  list.LoadFromBytes(AnimationList({"Hit", "Bolt", "Ice"}));
  EXPECT_EQ(list.ItemAt(1)->Name, "Bolt");
  // Thunder is longer than Bolt, so the record of Ice starts further on. The checks on Ice show
  // that reading resumed at the right place.
  list.LoadFromBytes(AnimationList({"Hit", "Thunder", "Ice"}));
  EXPECT_EQ(list.ItemAt(1)->Name, "Thunder");
  EXPECT_EQ(list.ItemAt(2)->Name, "Ice");
  EXPECT_EQ(list.ItemAt(2)->FrameCount(), 1);
}

TEST(WukAnimation, ListWriterEncodesEditsOfALoadedItem) {
  TWukAnimation list;
  list.LoadFromBytes(AnimationList({"Hit"}));
  // The field is assigned directly, with no call to mark the item as changed, yet saving must
  // write the new name and not the bytes kept from loading.
  list.ItemAt(0)->Name = "Slash";
  TWukAnimation copy;
  copy.LoadFromBytes(list.SaveToBytes());
  EXPECT_EQ(copy.ItemAt(0)->Name, "Slash");
}

TEST(WukAnimation, TruncatedListIsEmptiedAndRaisesTheReadError) {
  Bytes bytes = AnimationList({"Hit", "Fire"});
  // Cuts into the record of Fire, so Hit is still complete when the error comes.
  bytes.resize(bytes.size() - 5);
  TWukAnimation list;
  // Loads one item first, so that a count of 0 afterwards proves the failed load emptied the list.
  list.LoadFromBytes(AnimationList({"Hit"}));
  EXPECT_THROW(list.LoadFromBytes(bytes), EReadError);
  EXPECT_EQ(list.Count(), 0);
}

TEST(WukAnimation, LookupMissesRaiseTheTableMessage) {
  TWukAnimation list;
  list.SetCount(2);
  EXPECT_EQ(list.ItemById(2).ID, 2);
  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and the braced list could not be deduced.
  for (auto lookup : {+[](TWukAnimation& l) { l.ItemById(3); }, +[](TWukAnimation& l) { l.ItemById(0); },
                      +[](TWukAnimation& l) { l.ItemByIndex(2); }}) {
    try {
      lookup(list);
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), "指定了无效的战斗动画。");
    }
  }
  // A negative index raises EListError, unlike an index past the end, which gives the table's own
  // message.
  EXPECT_THROW(list.ItemByIndex(-1), EListError);
}
