/*
 * Names the failure codes of the media graph for error messages, by a top-down search of a fixed
 * table, with a prefix put before the name found. Unlike the display and sound tables, this one
 * has no entries for the common component codes, so a general failure such as kE_OUTOFMEMORY ends
 * in the shared fallback text. That text is defined in DirectDraw.cpp and is declared here through
 * the header.
 */
#include "media/DirectShow.h"

#include <iterator>

namespace {

// Same shape as the type in DirectDraw.cpp but local to this file, so either can change alone.
struct NamedCode {
  // Compared whole, so it must include the 0x80040200 base.
  int32_t code;
  // Holds the part after "VFW_E_", underscores included, since it is copied into the message as it
  // stands.
  const char* name;
};

// The offsets rise but leave gaps, such as 0x37, 0x42 and 0x60, so an offset is not a position:
// 0x38 (56) stands at index 55. BAD_KEY is written as a full code; it lies 0x1F2 above the base,
// far from the rest.
const NamedCode kDirectShowNames[] = {
    {DirectShowCode(0x00), "INVALIDMEDIATYPE"},
    {DirectShowCode(0x01), "INVALIDSUBTYPE"},
    {DirectShowCode(0x02), "NEED_OWNER"},
    {DirectShowCode(0x03), "ENUM_OUT_OF_SYNC"},
    {DirectShowCode(0x04), "ALREADY_CONNECTED"},
    {DirectShowCode(0x05), "FILTER_ACTIVE"},
    {DirectShowCode(0x06), "NO_TYPES"},
    {DirectShowCode(0x07), "NO_ACCEPTABLE_TYPES"},
    {DirectShowCode(0x08), "INVALID_DIRECTION"},
    {DirectShowCode(0x09), "NOT_CONNECTED"},
    {DirectShowCode(0x0A), "NO_ALLOCATOR"},
    {DirectShowCode(0x0B), "RUNTIME_ERROR"},
    {DirectShowCode(0x0C), "BUFFER_NOTSET"},
    {DirectShowCode(0x0D), "BUFFER_OVERFLOW"},
    {DirectShowCode(0x0E), "BADALIGN"},
    {DirectShowCode(0x0F), "ALREADY_COMMITTED"},
    {DirectShowCode(0x10), "BUFFERS_OUTSTANDING"},
    {DirectShowCode(0x11), "NOT_COMMITTED"},
    {DirectShowCode(0x12), "SIZENOTSET"},
    {DirectShowCode(0x13), "NO_CLOCK"},
    {DirectShowCode(0x14), "NO_SINK"},
    {DirectShowCode(0x15), "NO_INTERFACE"},
    {DirectShowCode(0x16), "NOT_FOUND"},
    {DirectShowCode(0x17), "CANNOT_CONNECT"},
    {DirectShowCode(0x18), "CANNOT_RENDER"},
    {DirectShowCode(0x19), "CHANGING_FORMAT"},
    {DirectShowCode(0x1A), "NO_COLOR_KEY_SET"},
    {DirectShowCode(0x1B), "NOT_OVERLAY_CONNECTION"},
    {DirectShowCode(0x1C), "NOT_SAMPLE_CONNECTION"},
    {DirectShowCode(0x1D), "PALETTE_SET"},
    {DirectShowCode(0x1E), "COLOR_KEY_SET"},
    {DirectShowCode(0x1F), "NO_COLOR_KEY_FOUND"},
    {DirectShowCode(0x20), "NO_PALETTE_AVAILABLE"},
    {DirectShowCode(0x21), "NO_DISPLAY_PALETTE"},
    {DirectShowCode(0x22), "TOO_MANY_COLORS"},
    {DirectShowCode(0x23), "STATE_CHANGED"},
    {DirectShowCode(0x24), "NOT_STOPPED"},
    {DirectShowCode(0x25), "NOT_PAUSED"},
    {DirectShowCode(0x26), "NOT_RUNNING"},
    {DirectShowCode(0x27), "WRONG_STATE"},
    {DirectShowCode(0x28), "START_TIME_AFTER_END"},
    {DirectShowCode(0x29), "INVALID_RECT"},
    {DirectShowCode(0x2A), "TYPE_NOT_ACCEPTED"},
    {DirectShowCode(0x2B), "SAMPLE_REJECTED"},
    {DirectShowCode(0x2C), "SAMPLE_REJECTED_EOS"},
    {DirectShowCode(0x2D), "DUPLICATE_NAME"},
    {DirectShowCode(0x2E), "TIMEOUT"},
    {DirectShowCode(0x2F), "INVALID_FILE_FORMAT"},
    {DirectShowCode(0x30), "ENUM_OUT_OF_RANGE"},
    {DirectShowCode(0x31), "CIRCULAR_GRAPH"},
    {DirectShowCode(0x32), "NOT_ALLOWED_TO_SAVE"},
    {DirectShowCode(0x33), "TIME_ALREADY_PASSED"},
    {DirectShowCode(0x34), "ALREADY_CANCELLED"},
    {DirectShowCode(0x35), "CORRUPT_GRAPH_FILE"},
    {DirectShowCode(0x36), "ADVISE_ALREADY_SET"},
    {DirectShowCode(0x38), "NO_MODEX_AVAILABLE"},
    {DirectShowCode(0x39), "NO_ADVISE_SET"},
    {DirectShowCode(0x3A), "NO_FULLSCREEN"},
    {DirectShowCode(0x3B), "IN_FULLSCREEN_MODE"},
    {DirectShowCode(0x40), "UNKNOWN_FILE_TYPE"},
    {DirectShowCode(0x41), "CANNOT_LOAD_SOURCE_FILTER"},
    {DirectShowCode(0x43), "FILE_TOO_SHORT"},
    {DirectShowCode(0x44), "INVALID_FILE_VERSION"},
    {DirectShowCode(0x47), "INVALID_CLSID"},
    {DirectShowCode(0x48), "INVALID_MEDIA_TYPE"},
    {DirectShowCode(0x49), "SAMPLE_TIME_NOT_SET"},
    {DirectShowCode(0x51), "MEDIA_TIME_NOT_SET"},
    {DirectShowCode(0x52), "NO_TIME_FORMAT_SET"},
    {DirectShowCode(0x53), "MONO_AUDIO_HW"},
    {DirectShowCode(0x55), "NO_DECOMPRESSOR"},
    {DirectShowCode(0x56), "NO_AUDIO_HARDWARE"},
    {DirectShowCode(0x59), "RPZA"},
    {DirectShowCode(0x5B), "PROCESSOR_NOT_SUITABLE"},
    {DirectShowCode(0x5C), "UNSUPPORTED_AUDIO"},
    {DirectShowCode(0x5D), "UNSUPPORTED_VIDEO"},
    {DirectShowCode(0x5E), "MPEG_NOT_CONSTRAINED"},
    {DirectShowCode(0x5F), "NOT_IN_GRAPH"},
    {DirectShowCode(0x61), "NO_TIME_FORMAT"},
    {DirectShowCode(0x62), "READ_ONLY"},
    {DirectShowCode(0x64), "BUFFER_UNDERFLOW"},
    {DirectShowCode(0x65), "UNSUPPORTED_STREAM"},
    {static_cast<int32_t>(0x800403F2u), "BAD_KEY"},
};
// Counts the 81 offset entries and BAD_KEY; adding or removing a name means changing this number
// as well.
static_assert(std::size(kDirectShowNames) == 82);

}  // namespace

// kE_FAIL is not listed here, so it gives the fallback text, where DirectDrawErrorName gives
// "DDERR_GENERIC" for the same code.
std::string DirectShowErrorName(int32_t code) {
  // The high half has to match too: 0x80040216 gives "VFW_E_NOT_FOUND", while a bare 0x16 finds
  // nothing.
  for (const NamedCode& n : kDirectShowNames)
    if (n.code == code) return std::string("VFW_E_") + n.name;
  // Returned without the prefix, so a caller cannot count on the result starting with "VFW_E_".
  return kUnspecifiedErrorText;
}
