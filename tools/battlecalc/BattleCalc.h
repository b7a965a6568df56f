// battlecalc: the battlers' numbers of a game, for a game maker checking
// its balance.
//
//   battlecalc GAME [--seed N] [--condition C] QUERY
//
// GAME is a game folder. Actors are as a new game sets them up (initial
// level, equipment and what the equipment brings, such as lasting states),
// without battle modifiers, in the rows their records give. An enemy is
// enemy:<troop>:<index>: the troop set up for battle in condition C (0
// normal, 1 initiative, 2 back attack, 3 surround, 4 pincer; the set-up
// corrects it as a battle would), the index counting the troop's members
// from 0. The random generator is seeded with N (default 0) after all
// set-up, just before the query's first draw.
//
// Queries:
//   actor ID [LEVEL]     actor <id> level <l> exp <e> hp <max hp> sp <max sp>
//                        attack <a> defence <d> spirit <s> agility <g>
//                        (effective values; LEVEL gains or loses levels first)
//   exp ID               exp <level> <total experience>, every level up to
//                        the actor's maximum level
//   attack SIDE SIDE     damage <n>: the attacker's (the first side's) base
//                        damage of one normal attack; an actor strikes with
//                        its first hand. SIDE is actor:<id> or
//                        enemy:<troop>:<index>
//   skill actor:<id> SKILL enemy:<troop>:<index> [--draws K]
//                        K lines effect <n>, the skill's effect drawn K
//                        times in a row (default 1)
//   usable actor:<id> SKILL SCENE
//                        usable 0 or usable 1: may the actor use the skill
//                        in that scene (0 field, 1 menu, 2 battle, ...)
#pragma once

#include <string>
#include <vector>

// Runs the tool on its arguments (without the program's name). Returns the
// exit status: 0 done, 1 the game cannot be read or has no such battler, 2
// the arguments are wrong.
int RunBattleCalc(const std::vector<std::string>& args, std::string& out, std::string& err);
