/*
 * Checks how device error codes become text: four lookup functions turn a code into its symbolic
 * name, and the exception classes put such a name into their message. A code that a lookup does
 * not know gives kUnspecifiedErrorText instead. The first two tests call the lookups directly; the
 * last one goes through the exceptions and also covers the MIDI texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/DirectDraw.h"
#include "media/DirectShow.h"
#include "media/DirectSound.h"
#include "media/GameErrors.h"

namespace {

TEST(DeviceErrorNames, KnownCodes) {
  struct Case {
    std::string (*fn)(int32_t);
    // Unsigned because literals such as 0x887601C2 exceed INT32_MAX and would be a narrowing error
    // inside the braces; the cast at the call turns them into the signed code the lookups take.
    uint32_t code;
    const char* name;
  };
  // One number can have a different name in each table: 0x80004005 is DDERR_GENERIC for DirectDraw
  // and DSERR_GENERIC for DirectSound.
  const Case cases[] = {
      {DirectDrawErrorName, 0x887601C2u, "DDERR_SURFACELOST"},
      {DirectDrawErrorName, 0x80004001u, "DDERR_UNSUPPORTED"},
      {DirectDrawErrorName, 0x80004005u, "DDERR_GENERIC"},
      {DirectDrawErrorName, 0x800401F0u, "DDERR_NOTINITIALIZED"},
      {DirectDrawErrorName, 0x8007000Eu, "DDERR_OUTOFMEMORY"},
      {DirectDrawErrorName, 0x80070057u, "DDERR_INVALIDPARAMS"},
      {DirectDrawErrorName, 0x88760005u, "DDERR_ALREADYINITIALIZED"},
      {DirectDrawErrorName, 0x88760233u, "DDERR_NODIRECTDRAWHW"},
      {DirectDrawErrorName, 0x887602A8u, "DDERR_NOTPAGELOCKED"},
      {DirectShowErrorName, 0x80040200u, "VFW_E_INVALIDMEDIATYPE"},
      {DirectShowErrorName, 0x80040218u, "VFW_E_CANNOT_RENDER"},
      {DirectShowErrorName, 0x80040265u, "VFW_E_UNSUPPORTED_STREAM"},
      {DirectShowErrorName, 0x800403F2u, "VFW_E_BAD_KEY"},
      {DirectSoundErrorName, 0x80004005u, "DSERR_GENERIC"},
      {DirectSoundErrorName, 0x80040110u, "DSERR_NOAGGREGATION"},
      {DirectSoundErrorName, 0x88780096u, "DSERR_BUFFERLOST"},
      {DirectSoundErrorName, 0x887800AAu, "DSERR_UNINITIALIZED"},
      {MultimediaErrorName, 1, "MMSYSERR_ERROR"},
      {MultimediaErrorName, 7, "MMSYSERR_NOMEM"},
      {MultimediaErrorName, 20, "MMSYSERR_NODRIVERCB"},
      {MultimediaErrorName, 512, "ACMERR_NOTPOSSIBLE"},
      {MultimediaErrorName, 515, "ACMERR_CANCELED"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(static_cast<int32_t>(c.code)), c.name) << std::hex << c.code;
}

TEST(DeviceErrorNames, UnknownCodesGiveTheUnspecifiedErrorWithoutPrefix) {
  // Each value goes through all four lookups, so it must be unknown to every one of them. 21, 511
  // and 516 sit just outside the named multimedia codes 20, 512 and 515, which catches a range
  // check that is off by one.
  const int32_t unknown[] = {0,
                             21,
                             511,
                             516,
                             DirectDrawCode(451),
                             DirectShowCode(0x37),
                             DirectSoundCode(11),
                             static_cast<int32_t>(0xFFFFFFFFu)};
  for (int32_t code : unknown) {
    EXPECT_EQ(DirectDrawErrorName(code), kUnspecifiedErrorText) << code;
    EXPECT_EQ(DirectShowErrorName(code), kUnspecifiedErrorText) << code;
    EXPECT_EQ(DirectSoundErrorName(code), kUnspecifiedErrorText) << code;
    EXPECT_EQ(MultimediaErrorName(code), kUnspecifiedErrorText) << code;
  }
  // Each table knows only its own codes.
  EXPECT_EQ(DirectSoundErrorName(kDDERR_SURFACELOST), kUnspecifiedErrorText);
  // E_FAIL is 0x80004005, which DirectDraw and DirectSound both name, yet it is no multimedia
  // code.
  EXPECT_EQ(MultimediaErrorName(kE_FAIL), kUnspecifiedErrorText);
}

TEST(DeviceErrorNames, ErrorMessagesAndCodes) {
  EDirectDrawError dd(kDDERR_SURFACELOST);
  EXPECT_STREQ(dd.what(), "DirectDraw 错误(DDERR_SURFACELOST)");
  EXPECT_EQ(dd.Code(), kDDERR_SURFACELOST);
  EXPECT_EQ(std::string(EDirectDrawError(12345).what()),
            std::string("DirectDraw 错误(") + kUnspecifiedErrorText + ")");
  EXPECT_STREQ(EDirectShowError(kVFW_E_CANNOT_RENDER).what(), "DirectShow 错误(VFW_E_CANNOT_RENDER)");
  EXPECT_STREQ(EDirectShowError::Unavailable().what(), "无法使用 DirectShow");
  EXPECT_STREQ(EDirectSoundError(kDSERR_BUFFERLOST).what(), "DirectSound 错误(DSERR_BUFFERLOST)");
  EXPECT_STREQ(EDirectSoundError::Unavailable().what(), "无法使用 DirectSound");
  EXPECT_STREQ(EAcmError(kACMERR_NOTPOSSIBLE).what(), "ACM 错误(ACMERR_NOTPOSSIBLE)");
  // EAcmError takes MMSYSERR codes as well as ACMERR ones, and Code() gives the number back
  // unchanged.
  EXPECT_EQ(EAcmError(kMMSYSERR_NOMEM).Code(), 7);
  // Every one is a program error, caught where errors are.
  const EGameError& base = dd;
  EXPECT_NE(std::string(base.what()).find("DDERR_"), std::string::npos);
  // The wording is left open: these two texts need only differ, the first must not be empty, and
  // the message for 9999 must contain the number.
  EXPECT_FALSE(MidiErrorText(kMIDIERR_NODEVICE).empty());
  EXPECT_NE(MidiErrorText(kMIDIERR_NODEVICE), MidiErrorText(kMIDIERR_NOMAP));
  EXPECT_NE(std::string(EMidiError(9999).what()).find("9999"), std::string::npos);
}

}  // namespace
