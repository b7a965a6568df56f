// Error codes the display layer returns, in the values of the display
// family's names (the media library names them in its error messages).
#pragma once

#include <cstdint>

namespace platform::display_error {

constexpr int32_t kGeneric = static_cast<int32_t>(0x80004005u);            // DDERR_GENERIC
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);        // DDERR_OUTOFMEMORY
constexpr int32_t kNoDisplayHardware = static_cast<int32_t>(0x88760233u);  // DDERR_NODIRECTDRAWHW
constexpr int32_t kInvalidMode = static_cast<int32_t>(0x88760078u);        // DDERR_INVALIDMODE
constexpr int32_t kUnsupportedMode = static_cast<int32_t>(0x8876024Eu);    // DDERR_UNSUPPORTEDMODE
constexpr int32_t kSurfaceLost = static_cast<int32_t>(0x887601C2u);        // DDERR_SURFACELOST
constexpr int32_t kNoHwnd = static_cast<int32_t>(0x88760239u);             // DDERR_NOHWND

}  // namespace platform::display_error
