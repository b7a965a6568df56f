/*
 * Checks map events from the outside in: the event table, an event's pages, and each page's
 * condition, move route and script. Default values and single chunks are tested first, then a
 * two-page event is saved, loaded, copied and cut short at every length. Expected bytes follow one
 * pattern: a chunk ID, a length, the payload, and a 0 that ends the record.
 */
#include "data/WD_Event.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(MapEvent, NewEventHasOneDefaultPage) {
  TWukEvent events;
  TWukEventItem& e = *events.GetOrCreate(4);
  EXPECT_EQ(e.ID, 4);
  ASSERT_EQ(e.Pages.Count(), 1);
  const TWukEventPageItem& p = e.Pages.ItemById(1);
  EXPECT_EQ(p.Script.Count(), 1);
  EXPECT_EQ(p.Script.LineAt(0).Code, 0);
  EXPECT_EQ(p.Direction, 2);
  EXPECT_EQ(p.Pattern, 1);
  EXPECT_EQ(p.MoveFrequency, 3);
  EXPECT_EQ(p.MoveSpeed, 3);
  EXPECT_EQ(p.MoveRoute.Repeat, 1);
  const TWukEventCondition& c = p.Condition;
  EXPECT_EQ(c.Flags, 0);
  // The IDs start at 1, the first valid table entry, although no condition is switched on while
  // Flags is 0.
  EXPECT_EQ(c.SwitchAId, 1);
  EXPECT_EQ(c.SwitchBId, 1);
  EXPECT_EQ(c.VariableId, 1);
  EXPECT_EQ(c.ItemId, 1);
  EXPECT_EQ(c.ActorId, 1);
  EXPECT_EQ(c.CompareOp, 1);
}

TEST(MapEvent, LookupsRaiseTheirMessages) {
  TWukEvent events;
  events.SetCount(1);
  try {
    events.ItemById(2);
    ADD_FAILURE();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的命令。");
  }
  try {
    // Event 1 comes with its one default page, so page index 1 is the first that misses. The event
    // lookup must succeed here, or the other message would be raised.
    events.ItemById(1).Pages.ItemByIndex(1);
    ADD_FAILURE();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的事件页。");
  }
}

TEST(MapEvent, ConditionActorIdZeroIsTheOnlyOmittedValue) {
  TWukEventCondition c;
  // Chunk 7 is written at its Clear value 1 and omitted at 0, which then reads back as 1.
  EXPECT_EQ(c.SaveToBytes(), (Bytes{0x01, 0x01, 0x00, 0x07, 0x01, 0x01, 0x00}));
  c.ActorId = 0;
  Bytes saved = c.SaveToBytes();
  // The three bytes of chunk 7 are gone, while chunk 1 is still written with its value 0.
  EXPECT_EQ(saved, (Bytes{0x01, 0x01, 0x00, 0x00}));
  TWukEventCondition back;
  back.LoadFromBytes(saved);
  EXPECT_EQ(back.ActorId, 1);
}

TEST(MapEvent, VariableComparisons) {
  TWukEventCondition c;
  c.VariableValue = 5;
  // Each row holds the results for a variable of 4, 5 and 6 against the condition's value 5. The
  // variable stands on the left: "at least" holds for 5 and 6. Operator 6 is past the last named
  // one and holds for no value.
  struct Case {
    int32_t op;
    bool at4, at5, at6;
  } cases[] = {{kCompareEqual, false, true, false},
               {kCompareAtLeast, false, true, true},
               {kCompareAtMost, true, true, false},
               {kCompareGreater, false, false, true},
               {kCompareLess, true, false, false},
               {kCompareNotEqual, true, false, true},
               {6, false, false, false}};
  for (const auto& k : cases) {
    c.CompareOp = k.op;
    EXPECT_EQ(c.VariableHolds(4), k.at4) << k.op;
    EXPECT_EQ(c.VariableHolds(5), k.at5) << k.op;
    EXPECT_EQ(c.VariableHolds(6), k.at6) << k.op;
  }
}

TEST(MapEvent, FullEventRoundTripsByteForByte) {
  TWukEvent events;
  TWukEventItem& e = *events.GetOrCreate(1);
  e.Name = "Villager";
  e.X = 5;
  e.Y = 7;
  TWukEventPageItem& p1 = *e.Pages.GetOrCreate(1);
  p1.CharSetName = "npc";
  p1.Trigger = 3;
  p1.Priority = 1;
  // A new page already contains the end line. Without clearing it, the message would come after
  // that line instead of before it.
  p1.Script.Clear();
  TWukEventScriptLine say;
  say.Code = 10110;
  say.Text = "Hello.";
  p1.Script.Add(say);
  p1.Script.Add(TWukEventScriptLine());
  TWukEventPageItem& p2 = *e.Pages.GetOrCreate(2);
  // Only two conditions are flagged; the other fields keep their defaults and must survive the
  // round trip as well.
  p2.Condition.Flags = kCondSwitchA | kCondVariable;
  p2.Condition.SwitchAId = 12;
  p2.Condition.VariableValue = -3;
  p2.MoveType = 6;
  // These eight bytes count as three commands below, so a command can be longer than one byte and
  // the count is not the size of the data.
  const Bytes route = {0x01, 0x20, 0x02, 0x23, 0x00, 0x64, 0x64, 0x32};
  p2.MoveRoute.SetCommandData(route.data(), static_cast<int32_t>(route.size()));
  p2.MoveRoute.Skippable = 1;

  Bytes saved = events.SaveToBytes();
  TWukEvent back;
  back.LoadFromBytes(saved);
  EXPECT_EQ(back.SaveToBytes(), saved);
  const TWukEventItem& b = back.ItemById(1);
  EXPECT_EQ(b.Name, "Villager");
  EXPECT_EQ(b.Y, 7);
  ASSERT_EQ(b.Pages.Count(), 2);
  EXPECT_EQ(b.Pages.ItemById(1).Script.LineAt(0).Text, "Hello.");
  EXPECT_EQ(b.Pages.ItemById(1).Trigger, 3);
  EXPECT_EQ(b.Pages.ItemById(2).Condition.SwitchAId, 12);
  EXPECT_EQ(b.Pages.ItemById(2).Condition.VariableValue, -3);
  EXPECT_EQ(b.Pages.ItemById(2).MoveRoute.CommandCount(), 3);
  EXPECT_EQ(b.Pages.ItemById(2).MoveRoute.Skippable, 1);

  // Copies are deep.
  TWukEvent copy;
  copy.Assign(back);
  // The change goes through event, page and script line, so a copy that shared storage at one of
  // these levels would show it.
  back.ItemById(1).Pages.ItemById(1).Script.LineAt(0).Text = "changed";
  EXPECT_EQ(copy.ItemById(1).Pages.ItemById(1).Script.LineAt(0).Text, "Hello.");
  EXPECT_EQ(copy.SaveToBytes(), saved);

  // Cut anywhere, the list reads as nothing and raises the read error.
  for (size_t n = 0; n < saved.size(); ++n) {
    SCOPED_TRACE(n);
    // Cuts run from empty input to one byte short of the full record, so no length in between may
    // pass as complete.
    Bytes cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(n));
    // The first failed load must drop the event that back still held; the later ones start from an
    // empty list.
    EXPECT_THROW(back.LoadFromBytes(cut), EReadError);
    EXPECT_EQ(back.Count(), 0);
  }
}

TEST(MapEvent, EventWithoutPagesChunkKeepsItsDefaultPage) {
  TWukEventItem e(1);
  // Chunk 2 with length 1 sets X to 3, then 0 ends the record. With no pages chunk the page made
  // by the constructor stays.
  e.LoadFromBytes({0x02, 0x01, 0x03, 0x00});
  EXPECT_EQ(e.X, 3);
  EXPECT_EQ(e.Pages.Count(), 1);
  // A pages chunk with no page leaves none.
  e.LoadFromBytes({0x05, 0x01, 0x00, 0x00});
  EXPECT_EQ(e.Pages.Count(), 0);
}

}  // namespace
