// Names of the media-graph failure codes (movies and MP3 music).
//
// EDirectShowError's (media/GameErrors.h) message names the code: "DirectShow 错误(%s)" with
// "VFW_E_" + the table's name, or the system's text for E_FAIL (without the
// prefix) for a code outside the table. When no graph can be built at all
// the message is "无法使用 DirectShow". Movies and MP3 playback raise the
// same class.
#pragma once

#include <cstdint>
#include <string>

#include "media/DirectDraw.h"

// Graph codes are 0x80040200 + n (and 0x800403F2 for BAD_KEY).
constexpr int32_t DirectShowCode(int n) {
  return static_cast<int32_t>(0x80040200u + static_cast<uint32_t>(n));
}
constexpr int32_t kVFW_E_NOT_FOUND = DirectShowCode(0x16);
constexpr int32_t kVFW_E_CANNOT_RENDER = DirectShowCode(0x18);
constexpr int32_t kVFW_E_INVALID_FILE_FORMAT = DirectShowCode(0x2F);
constexpr int32_t kVFW_E_UNKNOWN_FILE_TYPE = DirectShowCode(0x40);
constexpr int32_t kVFW_E_FILE_TOO_SHORT = DirectShowCode(0x43);
constexpr int32_t kVFW_E_NO_AUDIO_HARDWARE = DirectShowCode(0x56);
constexpr int32_t kVFW_E_UNSUPPORTED_AUDIO = DirectShowCode(0x5C);
constexpr int32_t kVFW_E_UNSUPPORTED_VIDEO = DirectShowCode(0x5D);
constexpr int32_t kVFW_E_UNSUPPORTED_STREAM = DirectShowCode(0x65);

// "VFW_E_" + the table's name, or kUnspecifiedErrorText.
std::string DirectShowErrorName(int32_t code);
