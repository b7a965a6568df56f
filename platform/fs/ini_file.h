// Settings files of the "[Section]" / "Key=Value" kind.
//
// Read as the games' own settings files expect:
//  - section and key names are matched without regard to the case of ASCII
//    letters; names and values are trimmed of spaces and tabs; a value wholly
//    enclosed in one pair of double or single quotes loses them;
//  - the first matching section and, within it, the first matching key win;
//  - lines starting with ';' are comments; CR LF and LF line ends both work;
//  - a missing or unreadable file, section or key gives the default.
// ReadInteger accepts decimal, "$hex" and "0xhex" with an optional sign and
// gives the default for anything else; ReadBool is ReadInteger(default) != 0,
// so "true" reads as the default.
// The file is read when the object is made and by Reload (a regular file
// only; at most 1 MiB and 65536 lines of it; a larger file is never
// rewritten); values and the file name are byte strings. WriteString takes a
// lock on the file's folder, reads the file again (another player may have
// written it), updates the value in place (or adds the key at the end of its
// section, or the section at the end of the file) and rewrites the file at
// once, whole or not at all (WriteFileAtomic: a unique temporary file made
// exclusively, the file's mode kept, a symbolic link written through to its
// target); it returns false when the file cannot be written, and the value is
// then kept in memory only (and written again with the next write).
// Every value written reads back byte for byte: one that the trimming or the
// quotes above would alter is written inside double quotes. A value that no
// line can hold (a line break in it, or one that would take the file past
// 1 MiB), a key holding "=" or a line break or beginning with ";" or "[",
// and a section name holding "]" or a line break are refused: WriteString
// returns false and changes nothing, in the file or in memory.
#pragma once

#include <string>
#include <vector>

namespace platform {

class IniFile {
 public:
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return file_name_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Adds an empty section when it is missing; false when the file cannot be
  // written.
  bool EnsureSection(const std::string& section);
  // Reads the file again, as another player or an installation may have
  // changed it; the values this object could not write stay on top. A file
  // that is gone or cannot be read now reads as empty.
  void Reload();

  // Parses text as ReadInteger does; false when it is no number.
  static bool ParseInteger(const std::string& text, int& value);

 private:
  struct Line {
    std::string text;     // as read, without its line end
    std::string section;  // trimmed section name when this is a "[...]" line
    std::string key;      // trimmed key when this is a "Key=Value" line
    bool isSection = false;
    bool isKey = false;
  };
  static Line ParseLine(const std::string& text);
  // Index of the section's header line, or -1.
  int FindSection(const std::string& section) const;
  // Index of the key's line inside the section starting at `header`, or -1.
  int FindKey(int header, const std::string& key) const;
  // A value written (isValue) or a section made.
  struct Change {
    std::string section, key, value;
    bool isValue;
  };
  static bool Storable(const Change& change);
  void Load();
  void Apply(const Change& change);
  bool Update(const Change& change);
  std::string Text() const;
  bool Save() const;

  std::string file_name_;
  std::vector<Line> lines_;
  std::vector<Change> pending_;  // written in memory only, made again at the next write
  bool keep_file_ = false;       // there but unreadable, or too large: never rewritten
};

}  // namespace platform
