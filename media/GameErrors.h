// Every error the program reports, with its own message texts.
//
// All of them derive from EGameError (a std::runtime_error), so one handler
// at the top shows any of them; the jumps of EControlFlow (media/ControlFlow.h)
// are not errors and stay outside this family. Messages are UTF-8 in the
// source; a message that carries game text carries its bytes as they are.
//
// This unit sits at the bottom of the media library: it needs nothing of the
// program but the device code names that the device errors quote.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class EGameError : public std::runtime_error {
 public:
  explicit EGameError(const std::string& message) : std::runtime_error(message) {}
  // What the program's log says of the error: its message, or the fault
  // itself where the message is the system's one word for several (a sound
  // over its bound is the stream's read error to the game, as a file cut
  // short is; the log tells them apart).
  std::string LogText() const { return logText_ ? *logText_ : std::string(what()); }

 protected:
  EGameError(const std::string& message, const std::string& logText)
      : std::runtime_error(message), logText_(std::make_shared<const std::string>(logText)) {}

 private:
  std::shared_ptr<const std::string> logText_;  // shared: the error copies without raising
};

// ---------------------------------------------------------------------------
// Assertions: "Assertion failure (%s, %d 行)" with the unit's name and line.

// The unit's name of a source file: its base name without the extension
// ("data/GR_ChipSet.cpp" gives "GR_ChipSet").
constexpr std::string_view UnitNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const size_t dot = path.find('.');
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

class EAssertionFailed : public EGameError {
 public:
  EAssertionFailed(std::string_view unit, int line);
};

// Fails with this unit's name and the line of the check.
#define GAME_ASSERT(cond)                                                \
  do {                                                                   \
    if (!(cond)) throw EAssertionFailed(UnitNameOf(__FILE__), __LINE__); \
  } while (0)

// Fails with this unit's name and the line that stored games and players'
// reports know the check by.
#define GAME_ASSERT_AT(cond, line)                                     \
  do {                                                                 \
    if (!(cond)) throw EAssertionFailed(UnitNameOf(__FILE__), (line)); \
  } while (0)

// ---------------------------------------------------------------------------
// Files and streams.

extern const char* const kStreamReadErrorText;   // "数据流读入错误"
extern const char* const kStreamWriteErrorText;  // "数据流写入错误"
extern const char* const kInvalidSignatureText;  // "指定了无效的署名。"

// A stream or file that ends before the data it must hold ("数据流读入错误"),
// or a reader's own complaint about what it read (a bad signature gives
// "指定了无效的署名。").
class EReadError : public EGameError {
 public:
  EReadError();
  explicit EReadError(const std::string& message) : EGameError(message) {}
  // The read error for a file, or what it holds, over the bound the program
  // reads: "数据流读入错误" to the game, "<what> is over the <bound> limit"
  // in the log.
  static EReadError OverLimit(const std::string& what, int64_t maxBytes);

 private:
  EReadError(const std::string& message, const std::string& logText) : EGameError(message, logText) {}
};

// A file that cannot be opened, or is not a file: "文件 %s 无法打开".
class EFOpenError : public EGameError {
 public:
  explicit EFOpenError(const std::string& path);
};

// A write that cannot be carried out (a full disk, a read-only view, a file
// that cannot be replaced): "数据流写入错误".
class EWriteError : public EGameError {
 public:
  EWriteError();
};

// An index outside a list: "列表索引越界 (%d)".
class EListError : public EGameError {
 public:
  explicit EListError(int64_t index);
};

// A resource the executable does not hold: "Resource %s not found".
class EResNotFound : public EGameError {
 public:
  explicit EResNotFound(const std::string& name);
};

// ---------------------------------------------------------------------------
// Pictures.

extern const char* const kBlankBitmapText;       // "位元地图空白"
extern const char* const kWrongPixelFormatText;  // "图像格式不正确"
extern const char* const kInvalidPngText;        // "无效的 PNG 图像"
extern const char* const kUnsupportedPngText;    // "不支持的 PNG 图像"
extern const char* const kInvalidXyzText;        // "不正确的 XYZ 图片"
extern const char* const kInvalidBitmapText;     // "Bitmap image is not valid"

// A picture that cannot be read or used; the message is one of the texts
// above.
class EInvalidGraphic : public EGameError {
 public:
  explicit EInvalidGraphic(const std::string& message) : EGameError(message) {}
};

// The compressor or decompressor failed: "Zlib 错误".
class EZlibError : public EGameError {
 public:
  EZlibError();
};

// ---------------------------------------------------------------------------
// Input.

extern const char* const kNoTimerText;  // "无法获取时间"

// A system resource the input object needs is missing ("无法获取时间").
class EOutOfResources : public EGameError {
 public:
  explicit EOutOfResources(const std::string& message) : EGameError(message) {}
};

// ---------------------------------------------------------------------------
// Sound, display and movies. Device errors carry the failing code and name
// it; a code outside a table is named by the system's text for E_FAIL.

// "Invalid MIDI File".
class EInvalidMidiFile : public EGameError {
 public:
  EInvalidMidiFile();
};

// "错误的 wave 文件".
class EInvalidWaveFile : public EGameError {
 public:
  EInvalidWaveFile();
  // The same for a file that ends inside one of its chunks (cut short), the
  // log says so.
  static EInvalidWaveFile CutShort();

 private:
  explicit EInvalidWaveFile(const std::string& logText);
};

// The MIDI output's own text for its result code.
class EMidiError : public EGameError {
 public:
  explicit EMidiError(int32_t code);
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// "DirectSound 错误(%s)" with the code's name, or "无法使用 DirectSound"
// when no sound output can be used (code E_FAIL).
class EDirectSoundError : public EGameError {
 public:
  explicit EDirectSoundError(int32_t code);
  static EDirectSoundError Unavailable();
  int32_t Code() const { return code_; }

 private:
  EDirectSoundError(int32_t code, const std::string& message) : EGameError(message), code_(code) {}
  int32_t code_;
};

// "ACM 错误(%s)" with the multimedia or converter name.
class EAcmError : public EGameError {
 public:
  explicit EAcmError(int32_t code);
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// "DirectDraw 错误(%s)" with the code's name.
class EDirectDrawError : public EGameError {
 public:
  explicit EDirectDrawError(int32_t code);
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// "DirectShow 错误(%s)" with the code's name, or "无法使用 DirectShow" when
// no graph can be built at all (code E_FAIL). Movies and MP3 music raise it.
class EDirectShowError : public EGameError {
 public:
  explicit EDirectShowError(int32_t code);
  static EDirectShowError Unavailable();
  int32_t Code() const { return code_; }

 private:
  EDirectShowError(int32_t code, const std::string& message) : EGameError(message), code_(code) {}
  int32_t code_;
};

// The run time's text for a system out-of-memory error: "记忆空间不足".
extern const char* const kOutOfMemoryText;
