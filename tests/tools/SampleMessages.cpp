// Every line the sample game puts into its message window fits the room the
// window gives it, beside a face or not: the messages and choices of every
// map event page, common event and battle event of a troop, and the inn's
// question. The window does not draw what lies past that room, so a line
// that is too long shows cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/EventCommandCodes.h"
#include "data/RuntimeData.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "platform/codepage/code_page.h"
#include "tests/support/TempGameFolder.h"
#include "tools/samplegame/SampleGame.h"

namespace {

enum class Face { kNone, kLeft, kRight };

const char* FaceName(Face f) {
  return f == Face::kNone ? "no face" : f == Face::kLeft ? "face left" : "face right";
}

// Whether the window draws a character of n bytes that starts at x pixels
// into its line. The window and its text sheet are 320 pixels wide. Typing
// draws while x is at most 226 beside a face and 298 without; the character
// lands at x + 80 on the sheet with the face at the left, x + 8 otherwise,
// and the sheet takes a character of n bytes only while it starts left of
// 320 - 6n - 6. So a line holds 50 single bytes, or 38 beside a face.
// Each character is checked at its own x, as typing one byte at a time
// draws it; typing two bytes a frame never draws less.
bool Drawn(Face face, int x, int n) {
  if (x > (face == Face::kNone ? 298 : 226)) return false;
  const int sheetX = x + (face == Face::kLeft ? 80 : 8);
  return sheetX < 320 - 6 * n - 6;
}

// How wide a name can grow inside a line.
struct Widths {
  std::map<int, size_t> names;  // by actor id
  size_t firstMember = 0;       // "\N[0]": whoever leads the party
};
constexpr size_t kNameEntryBytes = 12;        // name entry stops at six double-byte characters
const std::string kWidestValue = "-9999999";  // the variable command clamps to seven digits

bool IsLead(unsigned char c) { return platform::IsLeadByteIn(936, c); }

// "\x[n]" at i: n, with `end` just past the bracket (or past the letter
// when no bracket follows: -1).
int BracketNumber(const std::string& t, size_t i, size_t& end) {
  end = i + 2;
  if (end >= t.size() || t[end] != '[') return -1;
  const size_t close = t.find(']', end);
  const std::string digits =
      t.substr(end + 1, close == std::string::npos ? std::string::npos : close - end - 1);
  end = close == std::string::npos ? t.size() : close + 1;
  return std::atoi(digits.c_str());
}

// The line as the window holds it, every variable and name at its widest:
// "\V[n]" first, then "\N[n]", an escaped backslash never starting a code;
// "\_" becomes the thin space.
std::string Substituted(const std::string& text, const Widths& w) {
  auto pass = [](const std::string& t, char code, auto replace) {
    std::string out;
    for (size_t i = 0; i < t.size();) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      if (IsLead(c) && i + 1 < t.size()) {
        out += t.substr(i, 2);
        i += 2;
      } else if (c == '\\' && i + 1 < t.size() && t[i + 1] == '\\') {
        out += "\\\\";
        i += 2;
      } else if (c == '\\' && i + 1 < t.size() &&
                 std::toupper(static_cast<unsigned char>(t[i + 1])) == code) {
        size_t end = 0;
        out += replace(BracketNumber(t, i, end));
        i = end;
      } else if (c == '\\' && i + 1 < t.size() && code == 'V' && t[i + 1] == '_') {
        out += '\x01';
        i += 2;
      } else {
        out += t[i++];
      }
    }
    return out;
  };
  const std::string values = pass(text, 'V', [](int) { return kWidestValue; });
  return pass(values, 'N', [&w](int n) {
    const size_t width = n == 0 ? w.firstMember : w.names.count(n) ? w.names.at(n) : 0;
    return std::string(width, 'W');
  });
}

// The byte offset of the first character of a held line that the window
// leaves undrawn, or npos when all of it shows.
size_t FirstCut(const std::string& line, Face face) {
  int x = 0;
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\\' && i + 1 < line.size() && line[i + 1] != '\\') {
      // A control code takes no room; colour and speed carry a number.
      const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i + 1])));
      size_t end = i + 2;
      if (code == 'C' || code == 'S') BracketNumber(line, i, end);
      i = end;
      continue;
    }
    if (c == '\\' && i + 1 < line.size()) ++i;  // "\\" shows one backslash
    if (c == 1) {
      x += 3;
      ++i;
      continue;
    }
    size_t n = IsLead(c) && i + 1 < line.size() ? 2 : 1;
    int advance = 6 * static_cast<int>(n);
    if (c == '$' && i + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
      n = 2;  // a special glyph, two bytes wide
      advance = 12;
    } else if (c == '$' && i + 1 < line.size() && line[i + 1] == '$') {
      advance = 6;  // "$$" shows one "$"
      if (!Drawn(face, x, 1)) return i;
      x += advance;
      i += 2;
      continue;
    }
    if (!Drawn(face, x, static_cast<int>(n))) return i;
    x += advance;
    i += n;
  }
  return std::string::npos;
}

// The model of the room, worked out by hand.
TEST(SampleMessages, TheRoomOfALine) {
  const std::string gb2 = platform::Utf8ToCodePage("村", 936);
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string line;
    Face face;
    size_t cut;
  };
  const Case cases[] = {
      {std::string(50, 'a'), Face::kNone, std::string::npos},
      {std::string(51, 'a'), Face::kNone, 50},
      {std::string(38, 'a'), Face::kLeft, std::string::npos},
      {std::string(39, 'a'), Face::kLeft, 38},
      {std::string(39, 'a'), Face::kRight, 38},
      {times(gb2, 25), Face::kNone, std::string::npos},
      {times(gb2, 20), Face::kLeft, 38},                                           // 19 two-byte characters
      {"\\C[2]\\S[5]\\!" + std::string(38, 'a'), Face::kLeft, std::string::npos},  // codes take no room
      {std::string(12, '\x01') + std::string(45, 'a'), Face::kNone, 56},           // thin spaces take half
      {std::string(12, '\x01') + std::string(44, 'a'), Face::kNone, std::string::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line.size() << " bytes, " << FaceName(c.face));
    EXPECT_EQ(FirstCut(c.line, c.face), c.cut);
  }
  Widths w;
  w.names[1] = 4;
  w.firstMember = kNameEntryBytes;
  EXPECT_EQ(Substituted("\\N[1]: hi \\n[0]\\\\N[1] \\v[3]\\_", w),
            "WWWW: hi " + std::string(12, 'W') + "\\\\N[1] " + kWidestValue + "\x01");
}

// Walks the scripts line by line, following the face that each face
// command sets, in script order: a face set inside a branch counts for the
// lines after it, as the sample's branches only ever change one face for
// another.
class Lines {
 public:
  explicit Lines(Widths widths) : widths_(std::move(widths)) {}

  void Script(const TWukEventScriptList& script, Face start, const std::string& where) {
    Face face = start;
    for (const TWukEventScriptLine& line : script.Lines()) {
      switch (line.Code) {
        case ecSetFace:
          face = line.Text.empty() ? Face::kNone : line.Arg(1) != 0 ? Face::kRight : Face::kLeft;
          break;
        case ecShowMessage:
        case ecMessageContinuation:
          Check(line.Text, face, where);
          break;
        case ecChoiceCase:
          if (line.Arg(0) <= 3) Check("  " + line.Text, face, where);  // a choice is typed after two blanks
          break;
        case ecInn:
          if (line.Arg(1) > 0) Inn(line.Arg(0), line.Arg(1), face, where);
          break;
        default:
          break;
      }
    }
  }

  std::string Cut() const { return cut_.str(); }
  int Checked() const { return checked_; }

 private:
  // The inn's page: greeting, price and currency on the first line (the
  // gold window opens), the question, then its two choices.
  void Inn(int set, int price, Face face, const std::string& where) {
    const TWukVocabularyInn& t = DbVocabulary->InnTerms(set);
    Check("\\$" + t.Inn1 + "\x01" + std::to_string(price) + DbVocabulary->Currency + t.Inn2, face, where);
    if (!t.Inn3.empty()) Check(t.Inn3, face, where);
    Check("  \\C[3]" + t.Inn4, face, where);
    Check("  \\C[0]" + t.Inn5, face, where);
  }
  void Check(const std::string& text, Face face, const std::string& where) {
    ++checked_;
    const std::string held = Substituted(text, widths_);
    const size_t cut = FirstCut(held, face);
    if (cut != std::string::npos)
      cut_ << where << ", " << FaceName(face) << ": \"" << text << "\" is cut after \"" << held.substr(0, cut)
           << "\"\n";
  }

  Widths widths_;
  std::ostringstream cut_;
  int checked_ = 0;
};

void ForEveryScript(const std::vector<int32_t>& maps,
                    const std::function<void(const TWukEventScriptList&, Face, const std::string&)>& f) {
  for (int32_t id : maps) {
    TWukMap map;
    map.LoadMap(id);
    // A map event starts with no face.
    for (TWukEventItem* e : map.Events)
      for (TWukEventPageItem* p : e->Pages)
        f(p->Script, Face::kNone,
          "map " + std::to_string(id) + " event " + std::to_string(e->ID) + " \"" + e->Name + "\" page " +
              std::to_string(p->ID));
  }
  // A common event may run inside a page that showed a face, and a troop's
  // page in a battle begun by one: both get the narrower room.
  for (TWukCommonEventItem* c : *DbCommonEvent) f(c->Script, Face::kLeft, "common event \"" + c->Name + "\"");
  for (TWukMonGroupItem* t : *DbMonGroup)
    for (TWukBattleEventPageItem* p : t->BattleEvents)
      f(p->Script, Face::kLeft, "troop \"" + t->Name + "\" page " + std::to_string(p->ID));
}

TEST(SampleMessages, EveryLineFitsBesideItsFace) {
  TTempGameFolder folder("samplemessages");
  sample::WriteSampleGame(GameFolder);
  SetRuntimePackageFolder(GameFolder + "Vumbo");
  TWukDataBase db;
  db.LoadDataBase();
  TWukMapTree tree;
  tree.LoadMapTree();
  std::vector<int32_t> maps;
  for (TWukMapTreeItem* node : tree)
    if (node->ID > 0 && !node->IsArea()) maps.push_back(node->ID);

  // A name is as wide as the database has it, or as name entry allows for
  // an actor that a script renames; the party's leader can be any of them.
  Widths widths;
  for (TWukPlayerItem* a : *DbPlayer) widths.names[a->ID] = a->Name.size();
  ForEveryScript(maps, [&widths](const TWukEventScriptList& script, Face, const std::string&) {
    for (const TWukEventScriptLine& line : script.Lines())
      if (line.Code == ecNameEntry)
        widths.names[line.Arg(0)] = std::max(widths.names[line.Arg(0)], kNameEntryBytes);
  });
  for (const auto& [id, width] : widths.names) widths.firstMember = std::max(widths.firstMember, width);

  Lines lines(widths);
  ForEveryScript(maps, [&lines](const TWukEventScriptList& script, Face face, const std::string& where) {
    lines.Script(script, face, where);
  });
  EXPECT_GT(lines.Checked(), 0);
  EXPECT_EQ(lines.Cut(), "");
}

}  // namespace
