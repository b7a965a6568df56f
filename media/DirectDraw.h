// Names of the display device's failure codes.
//
// A failing display call raises EDirectDrawError (media/GameErrors.h), whose
// message names the code: "DirectDraw 错误(DDERR_SURFACELOST)". A code outside
// the table is named by the system's text for E_FAIL, without the "DDERR_"
// prefix.
#pragma once

#include <cstdint>
#include <string>

// The system's text for E_FAIL, the unspecified error; it names every code
// that a table does not know.
extern const char* const kUnspecifiedErrorText;

// Common codes of the component interfaces.
constexpr int32_t kE_NOTIMPL = static_cast<int32_t>(0x80004001u);
constexpr int32_t kE_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t kCO_E_NOTINITIALIZED = static_cast<int32_t>(0x800401F0u);
constexpr int32_t kCLASS_E_NOAGGREGATION = static_cast<int32_t>(0x80040110u);
constexpr int32_t kE_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t kE_INVALIDARG = static_cast<int32_t>(0x80070057u);

// Display codes are 0x88760000 + n.
constexpr int32_t DirectDrawCode(int n) {
  return static_cast<int32_t>(0x88760000u + static_cast<uint32_t>(n));
}
constexpr int32_t kDDERR_SURFACELOST = DirectDrawCode(450);
constexpr int32_t kDDERR_NODIRECTDRAWHW = DirectDrawCode(563);
constexpr int32_t kDDERR_INVALIDMODE = DirectDrawCode(120);
constexpr int32_t kDDERR_UNSUPPORTEDMODE = DirectDrawCode(590);
constexpr int32_t kDDERR_OUTOFVIDEOMEMORY = DirectDrawCode(380);
constexpr int32_t kDDERR_NOHWND = DirectDrawCode(569);

// "DDERR_" + the table's name, or kUnspecifiedErrorText.
std::string DirectDrawErrorName(int32_t code);
