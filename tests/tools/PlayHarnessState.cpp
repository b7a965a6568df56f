/*
 * Runs a short event script on a new game and compares the complete text dump of the resulting
 * state, including the order of its lines.
 */
#include <gtest/gtest.h>

#include "tests/support/PlayHarness.h"
#include "tests/support/ScriptFixture.h"

namespace {

TEST(PlayHarnessState, OneFactALineIdsAscending) {
  TScriptFixture f;
  // Switches 7 and 2, variables 3 and 1 and items 9 and 4 are set in descending order, so
  // ascending lines cannot just echo the script; the party keeps its joining order, 3 before 2.
  f.Run(Script({L(10210, 0, {0, 7, 0, 0}), L(10210, 0, {0, 2, 0, 0}), SetVar(3, -5), SetVar(1, 12),
                L(10310, 0, {0, 0, 40}), L(10320, 0, {0, 0, 9, 0, 2}), L(10320, 0, {0, 0, 4, 0, 1}),
                L(10330, 0, {0, 0, 3}), L(10330, 0, {0, 0, 2}), L(0)}));
  EXPECT_EQ(PlayHarness::StateText(f.g.State),
            "scene 0\n"
            "map 0 0 0 2\n"
            "switch 2 on\n"
            "switch 7 on\n"
            "variable 1 12\n"
            "variable 3 -5\n"
            "gold 40\n"
            "item 4 1\n"
            "item 9 2\n"
            "party 1 3 2\n"  // the new game's party first
            "actor 1 level 1 exp 0 hp 1 sp 0 row 0\n"
            "actor 1 params 1 0 1 1 1 1\n"
            "actor 1 equip 0 0 0 0 0\n");  // actors 2 and 3 are not in the database
}

}  // namespace
