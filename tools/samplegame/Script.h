// Builds event scripts line by line, with the editor's conventions: a branch
// body is indented one level deeper and closed by an empty line (code 10),
// and every branch ends with its end marker at the opener's indent.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/EventCommandCodes.h"
#include "data/WD_EventScript.h"

namespace sample {

// Game text is stored in the default code page (936); the source keeps it
// as UTF-8.
std::string Cn(std::string_view utf8);

// Command codes the sample's scripts use.
enum Code : int {
  kEmpty = 10,
  kMessage = ecShowMessage,
  kMessageMore = ecMessageContinuation,
  kMessageOptions = ecMessageOptions,
  kFace = ecSetFace,
  kChoices = ecShowChoices,
  kChoiceCase = ecChoiceCase,
  kChoiceEnd = 20141,
  kNumberInput = ecNumberInput,
  kSwitches = ecSwitches,
  kVariables = ecVariables,
  kGold = ecGold,
  kItems = ecItems,
  kPartyMembers = ecPartyMembers,
  kFullRecovery = ecFullRecovery,
  kNameEntry = ecNameEntry,
  kBattle = ecBattle,
  kVictoryCase = ecVictoryCase,
  kEscapeCase = ecEscapeCase,
  kDefeatCase = ecDefeatCase,
  kBattleEnd = 20713,
  kShop = ecShop,
  kTradedCase = ecTradedCase,
  kNotTradedCase = ecNotTradedCase,
  kShopEnd = 20722,
  kInn = ecInn,
  kStayCase = ecStayCase,
  kLeaveCase = ecLeaveCase,
  kInnEnd = 20732,
  kTeleport = ecTeleport,
  kEraseEvent = ecEraseEvent,
  kCallEvent = ecCallEvent,
  kCondition = ecCondition,
  kElse = ecElse,
  kConditionEnd = 22011,
  kEraseScreen = ecEraseScreen,
  kShowScreen = ecShowScreen,
  kTintScreen = ecTintScreen,
  kFlashScreen = ecFlashScreen,
  kShakeScreen = ecShakeScreen,
  kWeather = ecWeather,
  kShowPicture = ecShowPicture,
  kErasePicture = ecErasePicture,
  kShowAnimation = ecShowAnimation,
  kWait = ecWait,
  kPlayMusic = ecPlayMusic,
  kFadeOutMusic = ecFadeOutMusic,
  kPlaySound = ecPlaySound,
  kEnemyAppearance = ecEnemyAppearance,
  kComment = ecComment,
};

class Script {
 public:
  using Body = std::function<void(Script&)>;

  Script& Add(int code, std::vector<int> args = {}, std::string text = "");
  // A message of one to four lines.
  Script& Say(const std::vector<std::string>& lines);
  Script& Face(const std::string& name, int index, bool right = false);
  Script& NoFace() { return Face("", 0); }
  Script& Switch(int id, bool on) { return Add(kSwitches, {0, id, id, on ? 0 : 1}); }
  Script& SetVariable(int id, int value) { return Add(kVariables, {0, id, id, 0, 0, value}); }
  Script& AddVariable(int id, int value) { return Add(kVariables, {0, id, id, 1, 0, value}); }
  Script& Sound(const std::string& name) { return Add(kPlaySound, {100, 100, 50}, name); }
  Script& Music(const std::string& name) { return Add(kPlayMusic, {0, 100, 100, 50}, name); }
  Script& Teleport(int map, int x, int y, int direction) { return Add(kTeleport, {map, x, y, direction}); }
  // A choice of up to four labels; cancelCase as the command's argument.
  Script& Choices(const std::vector<std::string>& labels, int cancelCase, const std::vector<Body>& bodies);
  // Condition of kind and arguments (12010), with an optional else body.
  Script& If(std::vector<int> args, const Body& then, const Body& otherwise = nullptr);
  // An opener whose cases follow with their bodies, then the end marker.
  Script& Cases(int code, std::vector<int> args, const std::string& text,
                const std::vector<std::pair<int, Body>>& cases, int endCode);

  // The lines with the closing end line (code 0).
  void Into(TWukEventScriptList& list) const;
  void Into(TWukBaseEventPageItem& page) const;

 private:
  void Nest(const Body& body);
  std::vector<TWukEventScriptLine> lines_;
  int indent_ = 0;
};

}  // namespace sample
