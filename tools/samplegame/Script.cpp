/*
 * Appends script commands to one flat list, in which nesting shows only as each line's indent. The
 * builder calls go through Add, which stamps the current indent, and Nest raises that indent while
 * a body callback runs on the same Script, so a body may open further branches. Into then hands
 * the lines over and adds the end line.
 */
#include "tools/samplegame/Script.h"

#include "platform/codepage/code_page.h"

namespace sample {

std::string Cn(std::string_view utf8) { return platform::Utf8ToCodePage(utf8, 936); }

Script& Script::Add(int code, std::vector<int> args, std::string text) {
  TWukEventScriptLine line;
  line.Code = code;
  line.Indent = indent_;
  line.Text = std::move(text);
  line.Args = std::move(args);
  lines_.push_back(std::move(line));
  return *this;
}

Script& Script::Say(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) Add(i == 0 ? kMessage : kMessageMore, {}, lines[i]);
  return *this;
}

Script& Script::Face(const std::string& name, int index, bool right) {
  return Add(kFace, {index, right ? 1 : 0, 0}, name);
}

void Script::Nest(const Body& body) {
  ++indent_;
  // A null body still gets its empty line. The indent drops only afterwards, so that line sits at
  // the body's level.
  if (body) body(*this);
  Add(kEmpty);
  --indent_;
}

Script& Script::Choices(const std::vector<std::string>& labels, int cancelCase,
                        const std::vector<Body>& bodies) {
  Add(kChoices, {cancelCase});
  for (size_t i = 0; i < labels.size(); ++i) {
    Add(kChoiceCase, {static_cast<int>(i)}, labels[i]);
    // A label without a matching body becomes an empty branch.
    Nest(i < bodies.size() ? bodies[i] : nullptr);
  }
  return Add(kChoiceEnd);
}

Script& Script::If(std::vector<int> args, const Body& then, const Body& otherwise) {
  Add(kCondition, std::move(args));
  Nest(then);
  if (otherwise) {
    Add(kElse);
    Nest(otherwise);
  }
  return Add(kConditionEnd);
}

Script& Script::Cases(int code, std::vector<int> args, const std::string& text,
                      const std::vector<std::pair<int, Body>>& cases, int endCode) {
  Add(code, std::move(args), text);
  for (const auto& [caseCode, body] : cases) {
    Add(caseCode);
    Nest(body);
  }
  return Add(endCode);
}

void Script::Into(TWukEventScriptList& list) const {
  // Clearing first makes a repeated call replace the list instead of extending it.
  list.Clear();
  for (const TWukEventScriptLine& line : lines_) list.Add(line);
  list.Add(TWukEventScriptLine{});
}

void Script::Into(TWukBaseEventPageItem& page) const {
  Into(page.Script);
  page.EncodeScript();
}

}  // namespace sample
