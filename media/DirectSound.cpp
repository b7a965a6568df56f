/*
 * Turns sound, multimedia, converter and MIDI failure codes into text for error messages. Sound
 * device codes are sparse and are searched for in a table of pairs, while the other ranges are
 * dense and index plain arrays after a range check. Results 1 to 20 have two arrays, one of names
 * and one of readable texts, and the function called decides which is used.
 */
#include "media/DirectSound.h"

#include <iterator>

namespace {

struct NamedCode {
  int32_t code;
  // The full name with its prefix, unlike the display and graph tables, so the lookup returns it
  // as it is.
  const char* name;
};

// The first five are the common codes as the sound device uses them.
const NamedCode kDirectSoundNames[] = {
    {kE_NOTIMPL, "DSERR_UNSUPPORTED"},
    {kE_FAIL, "DSERR_GENERIC"},
    {kCLASS_E_NOAGGREGATION, "DSERR_NOAGGREGATION"},
    {kE_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
    {kE_INVALIDARG, "DSERR_INVALIDPARAM"},
    {DirectSoundCode(10), "DSERR_ALLOCATED"},
    {DirectSoundCode(30), "DSERR_CONTROLUNAVAIL"},
    {DirectSoundCode(50), "DSERR_INVALIDCALL"},
    {DirectSoundCode(70), "DSERR_PRIOLEVELNEEDED"},
    {DirectSoundCode(100), "DSERR_BADFORMAT"},
    {DirectSoundCode(120), "DSERR_NODRIVER"},
    {DirectSoundCode(130), "DSERR_ALREADYINITIALIZED"},
    {DirectSoundCode(150), "DSERR_BUFFERLOST"},
    {DirectSoundCode(160), "DSERR_OTHERAPPHASPRIO"},
    {DirectSoundCode(170), "DSERR_UNINITIALIZED"},
};
static_assert(std::size(kDirectSoundNames) == 15);

// Position is meaning here: result n stands at index n - 1, so 7 gives "MMSYSERR_NOMEM".
const char* const kMultimediaNames[] = {
    "MMSYSERR_ERROR",        "MMSYSERR_BADDEVICEID", "MMSYSERR_NOTENABLED",  "MMSYSERR_ALLOCATED",
    "MMSYSERR_INVALHANDLE",  "MMSYSERR_NODRIVER",    "MMSYSERR_NOMEM",       "MMSYSERR_NOTSUPPORTED",
    "MMSYSERR_BADERRNUM",    "MMSYSERR_INVALFLAG",   "MMSYSERR_INVALPARAM",  "MMSYSERR_HANDLEBUSY",
    "MMSYSERR_INVALIDALIAS", "MMSYSERR_BADDB",       "MMSYSERR_KEYNOTFOUND", "MMSYSERR_READERROR",
    "MMSYSERR_WRITEERROR",   "MMSYSERR_DELETEERROR", "MMSYSERR_VALNOTFOUND", "MMSYSERR_NODRIVERCB",
};
// A missing comma would join two literals into one and shift the names after it; the count catches
// that.
static_assert(std::size(kMultimediaNames) == 20);
// Results 512 to 515 in order; the range check in MultimediaErrorName must match this length.
const char* const kConverterNames[] = {"ACMERR_NOTPOSSIBLE", "ACMERR_BUSY", "ACMERR_UNPREPARED",
                                       "ACMERR_CANCELED"};

// The MIDI output's own texts for multimedia results 1..20 and MIDI results
// 64..71.
const char* const kMultimediaTexts[] = {
    "发生了未指定的错误。",       "设备标识符超出范围。",       "驱动程序未能启用。",
    "指定的设备已被占用。",       "指定的设备句柄无效。",       "系统中没有安装驱动程序。",
    "内存不足，无法完成此操作。", "设备驱动程序不支持此功能。", "指定的错误号超出范围。",
    "传递了无效的标志。",         "传递了无效的参数。",         "句柄正在被另一线程使用。",
    "指定的别名不存在。",         "设置数据库无效。",           "找不到指定的设置项。",
    "读取设置时出错。",           "写入设置时出错。",           "删除设置时出错。",
    "找不到指定的设置值。",       "驱动程序不调用回调函数。",
};
static_assert(std::size(kMultimediaTexts) == 20);
// Indexed by code - 64: 68 gives index 4, the text for no available device.
const char* const kMidiTexts[] = {
    "MIDI 头尚未准备好。",          "MIDI 设备仍在播放。",
    "没有 MIDI 映射表。",           "MIDI 设备未就绪。",
    "没有可用的 MIDI 设备。",       "MIDI 映射表中的设置无效。",
    "无法以此方式打开 MIDI 设备。", "MIDI 回调要求停止。",
};
static_assert(std::size(kMidiTexts) == 8);

}  // namespace

std::string DirectSoundErrorName(int32_t code) {
  for (const NamedCode& n : kDirectSoundNames)
    if (n.code == code) return n.name;
  return kUnspecifiedErrorText;
}

// 0 and the gap from 21 to 511 belong to neither array and get the fallback text.
std::string MultimediaErrorName(int32_t code) {
  if (code >= 1 && code <= 20) return kMultimediaNames[code - 1];
  if (code >= 512 && code <= 515) return kConverterNames[code - 512];
  return kUnspecifiedErrorText;
}

// An unknown code keeps its number in the text; converter results count as unknown here, so 512
// shows as 512.
std::string MidiErrorText(int32_t code) {
  if (code >= 1 && code <= 20) return kMultimediaTexts[code - 1];
  if (code >= 64 && code <= 71) return kMidiTexts[code - 64];
  return "未知的 MIDI 错误（" + std::to_string(code) + "）。";
}
