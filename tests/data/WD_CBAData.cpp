/*
 * Checks one actor's battle animation data: its defaults, its record bytes, the flight time worked
 * out from the projectile speed, and the error for an ID the list lacks.
 */
#include "data/WD_CBAData.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukCBADataItem, DefaultsAndEveryChunk) {
  TWukCBADataItem d(1);
  EXPECT_EQ(d.WeaponAnimation, 1);
  EXPECT_EQ(d.Pose, 3);
  EXPECT_EQ(d.Movement, 0);
  EXPECT_EQ(d.Ranged, 0);
  // WeaponAnimation 1 and Pose 3 are defaults, so they are left out although they are not zero.
  EXPECT_EQ(d.SaveToBytes(), Bytes{0});

  // Chunk 13 stores a zero that has to survive the round trip: WeaponAnimation defaults to 1, so
  // leaving the chunk out would bring back 1.
  const Bytes bytes = Record()
                          .Int(2, 1)
                          .Int(3, 1)
                          .Int(4, -1)
                          .Int(5, 3)
                          .Int(6, 1)
                          .Int(7, 2)
                          .Byte(8, 1)
                          .Int(9, 4)
                          .Int(12, 2)
                          .Int(13, 0)
                          .Int(14, 11)
                          .End();
  d.LoadFromBytes(bytes);
  EXPECT_EQ(d.Setting2, 1);
  EXPECT_EQ(d.DrawAsAnimation, 1);
  EXPECT_EQ(d.WeaponPicture, -1);
  EXPECT_EQ(d.Movement, 3);
  EXPECT_EQ(d.AfterImage, 1);
  EXPECT_EQ(d.ExtraStrikes, 2);
  EXPECT_EQ(d.Ranged, 1);
  EXPECT_EQ(d.ProjectilePicture, 4);
  EXPECT_EQ(d.ProjectileSpeed, 2);
  EXPECT_EQ(d.WeaponAnimation, 0);
  EXPECT_EQ(d.Pose, 11);
  EXPECT_EQ(d.SaveToBytes(), bytes);
}

TEST(WukCBADataItem, EverySpeedGivesAPositiveFlightTime) {
  // Speeds 0, 1 and 2 give 40, 80 and 120 frames. Other values, negative or huge, fall back to 40,
  // so a bad record cannot give a flight of zero or fewer frames.
  const struct {
    int32_t speed, frames;
  } cases[] = {{0, 40}, {1, 80}, {2, 120}, {3, 40}, {-1, 40}, {INT32_MAX, 40}};
  TWukCBADataItem d(1);
  for (const auto& c : cases) {
    d.ProjectileSpeed = c.speed;
    EXPECT_EQ(d.ProjectileFlightFrames(), c.frames) << "speed " << c.speed;
  }
}

TEST(WukCBAData, MissingActorRaisesTheListMessage) {
  TWukCBAData list;
  list.SetCount(1);
  try {
    list.ItemById(4);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效 CBAData 。");
  }
}
