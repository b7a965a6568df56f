// Names of the sound device's, the multimedia system's and the audio
// converter's failure codes, which their errors (media/GameErrors.h) quote:
//
//   EDirectSoundError: "DirectSound 错误(%s)" with DirectSoundErrorName, or
//                      "无法使用 DirectSound" when no sound output can be used.
//   EAcmError:         "ACM 错误(%s)" with MultimediaErrorName.
//   EMidiError:        the MIDI output's own text for its code.
// A code outside a table is named by the system's text for E_FAIL.
#pragma once

#include <cstdint>
#include <string>

#include "media/DirectDraw.h"

// Sound device codes are 0x88780000 + n.
constexpr int32_t DirectSoundCode(int n) {
  return static_cast<int32_t>(0x88780000u + static_cast<uint32_t>(n));
}
constexpr int32_t kDSERR_ALLOCATED = DirectSoundCode(10);
constexpr int32_t kDSERR_INVALIDCALL = DirectSoundCode(50);
constexpr int32_t kDSERR_BADFORMAT = DirectSoundCode(100);
constexpr int32_t kDSERR_NODRIVER = DirectSoundCode(120);
constexpr int32_t kDSERR_BUFFERLOST = DirectSoundCode(150);

// Multimedia results 1..20 and converter results 512..515.
constexpr int32_t kMMSYSERR_ERROR = 1;
constexpr int32_t kMMSYSERR_BADDEVICEID = 2;
constexpr int32_t kMMSYSERR_ALLOCATED = 4;
constexpr int32_t kMMSYSERR_NODRIVER = 6;
constexpr int32_t kMMSYSERR_NOMEM = 7;
constexpr int32_t kMMSYSERR_NOTSUPPORTED = 8;
constexpr int32_t kMMSYSERR_INVALPARAM = 11;
constexpr int32_t kACMERR_NOTPOSSIBLE = 512;
// MIDI output results 64..71.
constexpr int32_t kMIDIERR_UNPREPARED = 64;
constexpr int32_t kMIDIERR_STILLPLAYING = 65;
constexpr int32_t kMIDIERR_NOMAP = 66;
constexpr int32_t kMIDIERR_NOTREADY = 67;
constexpr int32_t kMIDIERR_NODEVICE = 68;
constexpr int32_t kMIDIERR_INVALIDSETUP = 69;
constexpr int32_t kMIDIERR_BADOPENMODE = 70;
constexpr int32_t kMIDIERR_DONT_CONTINUE = 71;

// The full name ("DSERR_BUFFERLOST"), or kUnspecifiedErrorText.
std::string DirectSoundErrorName(int32_t code);
// The full name ("MMSYSERR_NOMEM", "ACMERR_NOTPOSSIBLE"), or
// kUnspecifiedErrorText.
std::string MultimediaErrorName(int32_t code);
// The MIDI output's text for a multimedia or MIDI result.
std::string MidiErrorText(int32_t code);
