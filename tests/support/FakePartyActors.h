// Actors as the party info and the save header read them, with values a
// test sets per id (until the actors' own unit answers): unset values are 0
// and every actor can act.
#pragma once

#include <array>
#include <map>
#include <string>

#include "game/WGD_PartyInfo.h"

struct TFakePartyActors : TWukgPartyActors {
  struct Actor {
    std::string name, face;
    int32_t faceIndex = 0, level = 0, hp = 0, maxHp = 0, sp = 0, maxSp = 0, agility = 0, classId = 0;
    std::array<int32_t, 5> equipment{};
    bool canAct = true;
  };
  int32_t count = 8;
  std::map<int32_t, Actor> actors;
  const Actor& A(int32_t id) const {
    static const Actor none;
    auto it = actors.find(id);
    return it == actors.end() ? none : it->second;
  }
  int32_t ActorCount() const override { return count; }
  std::string ActorName(int32_t id) const override { return A(id).name; }
  int32_t Level(int32_t id) const override { return A(id).level; }
  int32_t Hp(int32_t id) const override { return A(id).hp; }
  int32_t MaxHp(int32_t id) const override { return A(id).maxHp; }
  int32_t Sp(int32_t id) const override { return A(id).sp; }
  int32_t MaxSp(int32_t id) const override { return A(id).maxSp; }
  int32_t Agility(int32_t id) const override { return A(id).agility; }
  std::string FaceName(int32_t id) const override { return A(id).face; }
  int32_t FaceIndex(int32_t id) const override { return A(id).faceIndex; }
  int32_t Equipment(int32_t id, int32_t slot) const override {
    return A(id).equipment[static_cast<size_t>(slot)];
  }
  int32_t ClassId(int32_t id) const override { return A(id).classId; }
  bool CanAct(int32_t id) const override { return A(id).canAct; }
};
