// The program's log: one line for each error that is caught and got over
// (an audio device that failed, a save that could not be written, a file
// refused as damaged), so that the reason outlives the moment.
//
// Every line goes to standard error. The real program also turns on the log
// file at start (OpenLogFile()): the lines are then appended to
// <configuration folder>/ordwyn/player.log as well, each after the date and
// time. Tests and tools write to standard error only unless they open a file.
// The file stays small: one that is over kLogFileLimit when it is opened is
// started afresh, and one that grows past twice that while the program runs
// is started afresh then.
//
// Any thread may write (the audio device and the loader threads do): each
// line is written whole, never interleaved with another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes one line. Line breaks inside it become spaces, so a line stays one.
void Log(std::string_view line);

// The size past which an opened log file is started afresh.
inline constexpr int64_t kLogFileLimit = 1 << 20;

// The log file's usual place; empty when no configuration folder is known.
std::string DefaultLogFileName();

// Turns the log file on at path (creating its folder), closing one open
// before. False when it cannot be opened; the lines then go to standard
// error only.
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
