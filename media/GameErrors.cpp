/*
 * Builds the messages of the game's error classes, from fixed texts or from a failure code named
 * by the DirectDraw, DirectShow and DirectSound lookups. Some errors pass a second, more detailed
 * text beside the message, and those with a code also keep it.
 */
#include "media/GameErrors.h"

#include "media/DirectDraw.h"
#include "media/DirectShow.h"
#include "media/DirectSound.h"

const char* const kStreamReadErrorText = "数据流读入错误";
const char* const kStreamWriteErrorText = "数据流写入错误";
const char* const kInvalidSignatureText = "指定了无效的署名。";

const char* const kBlankBitmapText = "位元地图空白";
const char* const kWrongPixelFormatText = "图像格式不正确";
const char* const kInvalidPngText = "无效的 PNG 图像";
const char* const kUnsupportedPngText = "不支持的 PNG 图像";
const char* const kInvalidXyzText = "不正确的 XYZ 图片";
const char* const kInvalidBitmapText = "Bitmap image is not valid";

const char* const kNoTimerText = "无法获取时间";

const char* const kOutOfMemoryText = "记忆空间不足";

// The string_view is copied first because a literal and a string_view cannot be joined with +.
EAssertionFailed::EAssertionFailed(std::string_view unit, int line)
    : EGameError("Assertion failure (" + std::string(unit) + ", " + std::to_string(line) + " 行)") {}

EReadError::EReadError() : EGameError(kStreamReadErrorText) {}

// The message stays the ordinary read error; the size goes into the second text. Whole multiples
// are shown in MiB, others exactly: 16777216 gives "16 MiB", 1572864 gives "1572864 bytes".
EReadError EReadError::OverLimit(const std::string& what, int64_t maxBytes) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  const std::string bound =
      maxBytes % kMiB == 0 ? std::to_string(maxBytes / kMiB) + " MiB" : std::to_string(maxBytes) + " bytes";
  return EReadError(kStreamReadErrorText, what + " is over the " + bound + " limit");
}

EFOpenError::EFOpenError(const std::string& path) : EGameError("文件 " + path + " 无法打开") {}

EWriteError::EWriteError() : EGameError(kStreamWriteErrorText) {}

EListError::EListError(int64_t index) : EGameError("列表索引越界 (" + std::to_string(index) + ")") {}

EResNotFound::EResNotFound(const std::string& name) : EGameError("Resource " + name + " not found") {}

EZlibError::EZlibError() : EGameError("Zlib 错误") {}

EInvalidMidiFile::EInvalidMidiFile() : EGameError("Invalid MIDI File") {}

EInvalidWaveFile::EInvalidWaveFile() : EGameError("错误的 wave 文件") {}

// The argument is the log text, not the message, which stays fixed; CutShort relies on this.
EInvalidWaveFile::EInvalidWaveFile(const std::string& logText) : EGameError("错误的 wave 文件", logText) {}

EInvalidWaveFile EInvalidWaveFile::CutShort() {
  return EInvalidWaveFile("错误的 wave 文件 (cut short: the file ends inside one of its chunks)");
}

// The base is built before code_, so the message must come from the parameter.
EMidiError::EMidiError(int32_t code) : EGameError(MidiErrorText(code)), code_(code) {}

EDirectSoundError::EDirectSoundError(int32_t code)
    : EGameError("DirectSound 错误(" + DirectSoundErrorName(code) + ")"), code_(code) {}

// Passes its own text because kE_FAIL alone would read "DirectSound 错误(DSERR_GENERIC)".
EDirectSoundError EDirectSoundError::Unavailable() {
  return EDirectSoundError(kE_FAIL, "无法使用 DirectSound");
}

// Takes both ranges: 7 quotes "MMSYSERR_NOMEM", 512 quotes "ACMERR_NOTPOSSIBLE".
EAcmError::EAcmError(int32_t code) : EGameError("ACM 错误(" + MultimediaErrorName(code) + ")"), code_(code) {}

EDirectDrawError::EDirectDrawError(int32_t code)
    : EGameError("DirectDraw 错误(" + DirectDrawErrorName(code) + ")"), code_(code) {}

EDirectShowError::EDirectShowError(int32_t code)
    : EGameError("DirectShow 错误(" + DirectShowErrorName(code) + ")"), code_(code) {}

// Through the one-argument constructor, kE_FAIL would put the fallback text in the brackets.
EDirectShowError EDirectShowError::Unavailable() { return EDirectShowError(kE_FAIL, "无法使用 DirectShow"); }
