#include "platform/fs/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file_io.h"
#include "platform/fs/path_resolver.h"

namespace platform {

namespace {

// Settings files hold a few dozen lines; a larger file is read only this far
// and never rewritten.
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr size_t kMaxLines = 1u << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

// Reading a value trims it and takes off one pair of quotes around it, so a
// value that this would alter is written inside a pair of double quotes: it
// then reads back byte for byte. Any other value is written bare, as before.
std::string Stored(const std::string& value) {
  if (Unquote(Trim(value)) == value) return value;
  return "\"" + value + "\"";
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An exclusive lock around a read-modify-write of a settings file, held on
// the folder of the file a link finally names, so that two players writing at
// once take turns and neither loses the other's value (the file itself is
// replaced by each write, and a lock file beside it would stay behind). A
// folder that cannot be opened leaves the write unlocked.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

IniFile::IniFile(std::string fileName) : file_name_(std::move(fileName)) { Load(); }

void IniFile::Load() {
  lines_.clear();
  keep_file_ = false;
  if (file_name_.empty()) return;
  // Regular files only: a pipe or a device named like the file is never
  // waited on.
  FileHandle file;
  if (!file.Open(file_name_, FileHandle::Mode::kRead)) {
    // A file that is there but cannot be read must not be replaced by what
    // little this object knows.
    if (FileExists(file_name_) || DirectoryExists(file_name_)) keep_file_ = true;
    return;
  }
  const int64_t size = file.Size();
  std::string data(static_cast<size_t>(std::clamp<int64_t>(size, 0, kMaxFileBytes)), '\0');
  const int64_t got = file.ReadAt(0, data.data(), static_cast<int64_t>(data.size()));
  if (got < 0) {
    keep_file_ = true;
    return;
  }
  data.resize(static_cast<size_t>(got));
  if (size > static_cast<int64_t>(kMaxFileBytes) || size < 0) keep_file_ = true;  // only its head was read
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
  size_t pos = 0;
  while (pos < data.size()) {
    if (lines_.size() == kMaxLines) {
      keep_file_ = true;
      break;
    }
    size_t nl = data.find('\n', pos);
    size_t end = nl == std::string::npos ? data.size() : nl;
    std::string text = data.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines_.push_back(ParseLine(text));
    pos = nl == std::string::npos ? data.size() : nl + 1;
  }
}

IniFile::Line IniFile::ParseLine(const std::string& text) {
  Line line;
  line.text = text;
  std::string t = Trim(text);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    size_t close = t.find(']');
    line.isSection = true;
    line.section = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  size_t eq = t.find('=');
  if (eq == std::string::npos) return line;
  line.isKey = true;
  line.key = Trim(t.substr(0, eq));
  return line;
}

int IniFile::FindSection(const std::string& section) const {
  std::string want = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].isSection && SameNameNoCase(lines_[i].section, want)) return static_cast<int>(i);
  return -1;
}

int IniFile::FindKey(int header, const std::string& key) const {
  std::string want = Trim(key);
  for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size() && !lines_[i].isSection; ++i)
    if (lines_[i].isKey && SameNameNoCase(lines_[i].key, want)) return static_cast<int>(i);
  return -1;
}

bool IniFile::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  int s = FindSection(section);
  return s >= 0 && FindKey(s, key) >= 0;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  int s = FindSection(section);
  if (s < 0) return def;
  int k = FindKey(s, key);
  if (k < 0) return def;
  const std::string& text = lines_[static_cast<size_t>(k)].text;
  return Unquote(Trim(text.substr(text.find('=') + 1)));
}

bool IniFile::ParseInteger(const std::string& text, int& value) {
  std::string t = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    int d = base == 16 ? HexDigit(t[i]) : (t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -1);
    if (d < 0) return false;
    v = v * base + d;
    // Hex may spell the full 32 bits ("$FFFFFFFF" is -1); decimal must fit.
    if (base == 16 ? v > 0xFFFFFFFFll : v > 2147483648ll) return false;
  }
  if (base == 16) {
    int64_t s = static_cast<int32_t>(static_cast<uint32_t>(v));
    value = static_cast<int>(negative ? -s : s);
    return true;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  int v = 0;
  return ParseInteger(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::Storable(const Change& c) {
  // A line break would end the line inside it and start another (a key of
  // its own); a "]" ends a section name, a "=" a key, and a key beginning as
  // a comment or a section header would not read as a key at all.
  if (HasLineBreak(c.section) || c.section.find(']') != std::string::npos) return false;
  if (!c.isValue) return true;
  return !HasLineBreak(c.key) && c.key.find('=') == std::string::npos &&
         (c.key.empty() || (c.key[0] != ';' && c.key[0] != '[')) && !HasLineBreak(c.value);
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  return Update(Change{Trim(section), Trim(key), value, true});
}

bool IniFile::EnsureSection(const std::string& section) {
  if (FindSection(section) >= 0) return true;
  return Update(Change{Trim(section), "", "", false});
}

void IniFile::Reload() {
  Load();
  for (const Change& c : pending_) Apply(c);
}

void IniFile::Apply(const Change& c) {
  int s = FindSection(c.section);
  if (!c.isValue) {
    if (s < 0) lines_.push_back(ParseLine("[" + c.section + "]"));
    return;
  }
  std::string text = c.key + "=" + Stored(c.value);
  if (s < 0) {
    lines_.push_back(ParseLine("[" + c.section + "]"));
    lines_.push_back(ParseLine(text));
  } else if (int at = FindKey(s, c.key); at >= 0) {
    lines_[static_cast<size_t>(at)] = ParseLine(text);
  } else {
    // After the section's last non-blank line.
    size_t end = static_cast<size_t>(s) + 1;
    size_t insert = end;
    for (; end < lines_.size() && !lines_[end].isSection; ++end)
      if (!Trim(lines_[end].text).empty()) insert = end + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), ParseLine(text));
  }
}

bool IniFile::Update(const Change& change) {
  if (!Storable(change)) return false;
  // The file is read again under the lock: another player may have written
  // it since. Changes that could not be written before are made again, so a
  // value holds for the run whatever the file does.
  FileLock lock(file_name_);
  Reload();
  Apply(change);
  if (!keep_file_ && (Text().size() > kMaxFileBytes || lines_.size() > kMaxLines)) {
    // A file this large would not read back whole: the change is refused,
    // and not held either. (A file that is never rewritten holds nothing
    // new anyway: the change is held for the run, as for any failed write.)
    Reload();
    return false;
  }
  pending_.push_back(change);
  if (!Save()) return false;
  pending_.clear();
  return true;
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& l : lines_) text += l.text + "\r\n";
  return text;
}

bool IniFile::Save() const {
  if (file_name_.empty() || keep_file_) return false;
  return WriteFileAtomic(file_name_, Text());
}

}  // namespace platform
