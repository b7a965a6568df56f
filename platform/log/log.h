// The program's log: one line for each error that is caught and got over
// (an audio device that failed, a save that could not be written, a file
// refused as damaged), so that the reason outlives the moment.
//
// Every line goes to standard error. The real program also turns on the log
// file at start (OpenLogFile()): the lines are then appended to
// <configuration folder>/ordwyn/player.log as well, each after the date and
// time. Tests and tools write to standard error only unless they open a file.
//
// The file never holds more than kLogFileLimit bytes, whatever writes to it
// (two players sharing the settings folder, another program): its own size
// is looked at before every line, and a line that would pass the bound first
// moves the file to player.log.1 (replacing the older one there) and starts
// a fresh one. So the log takes at most twice the bound on disk. Players
// that share the file take turns on it (a lock on the file); a line longer
// than the bound is cut to it.
//
// Only a plain file is written: a symbolic link, a file with a second name
// (a hard link), a pipe or a folder at the log's place is refused, never
// written through or cut, and so is one put there while the program runs;
// the lines then go to standard error alone. A link in the older file's
// place is replaced, never followed.
//
// Any thread may write (the audio device and the loader threads do): each
// line is written whole, never interleaved with another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes one line. Line breaks inside it become spaces, so a line stays one;
// any other control byte but a tab is written as \xNN (names from game files
// may hold them), never as it is.
void Log(std::string_view line);

// The most bytes the log file holds (1 MiB); the older file holds as many.
inline constexpr int64_t kLogFileLimit = 1 << 20;

// The log file's usual place; empty when no configuration folder is known.
std::string DefaultLogFileName();

// Turns the log file on at path (creating its folder), closing one open
// before; limit is the bound. False when it cannot be opened or is refused;
// the lines then go to standard error only.
bool OpenLogFile(const std::string& path = DefaultLogFileName(), int64_t limit = kLogFileLimit);
// Turns the log file off again.
void CloseLogFile();

// While one lives, every line written (by any thread) is kept here as given
// (line breaks already made spaces) instead of going to standard error; an
// open log file still gets it. Captures may nest: each living one gets every
// line.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  // The lines so far, oldest first.
  std::vector<std::string> Lines() const;
  // Whether any line so far contains part.
  bool Contains(std::string_view part) const;
  void Clear();

 private:
  friend void Log(std::string_view line);
  std::vector<std::string> lines_;  // guarded by the log's own lock
};

}  // namespace platform
