/*
 * Turns a display failure code into the name that error messages quote, by searching a fixed table
 * from the top. The table pairs full 32-bit codes with names stored without their prefix, and the
 * lookup puts the prefix in front when it finds a match. The fallback text defined here is shared:
 * the DirectShow and DirectSound lookups return it too for codes they do not list. The table is
 * constant, so the lookup keeps no state between calls.
 */
#include "media/DirectDraw.h"

#include <iterator>

// The extern declaration in the included header gives this const external linkage. Without it the
// pointer would be private to this file, and the lookups elsewhere that return it would fail to
// link.
const char* const kUnspecifiedErrorText = "未指定的错误";

namespace {

// The unnamed namespace keeps this type apart from the NamedCode types of DirectShow.cpp and
// DirectSound.cpp.
struct NamedCode {
  // The whole code, not the small number: the entry for 450 holds 0x887601C2, which is negative as
  // an int32_t.
  int32_t code;
  // Stored without "DDERR_"; a name entered with the prefix would come out with it twice.
  const char* name;
};

// The first five are the common codes as the display device uses them.
const NamedCode kDirectDrawNames[] = {
    {kE_NOTIMPL, "UNSUPPORTED"},
    {kE_FAIL, "GENERIC"},
    {kCO_E_NOTINITIALIZED, "NOTINITIALIZED"},
    {kE_OUTOFMEMORY, "OUTOFMEMORY"},
    {kE_INVALIDARG, "INVALIDPARAMS"},
    {DirectDrawCode(5), "ALREADYINITIALIZED"},
    {DirectDrawCode(10), "CANNOTATTACHSURFACE"},
    {DirectDrawCode(20), "CANNOTDETACHSURFACE"},
    {DirectDrawCode(40), "CURRENTLYNOTAVAIL"},
    {DirectDrawCode(55), "EXCEPTION"},
    {DirectDrawCode(90), "HEIGHTALIGN"},
    {DirectDrawCode(95), "INCOMPATIBLEPRIMARY"},
    {DirectDrawCode(100), "INVALIDCAPS"},
    {DirectDrawCode(110), "INVALIDCLIPLIST"},
    {DirectDrawCode(120), "INVALIDMODE"},
    {DirectDrawCode(130), "INVALIDOBJECT"},
    {DirectDrawCode(145), "INVALIDPIXELFORMAT"},
    {DirectDrawCode(150), "INVALIDRECT"},
    {DirectDrawCode(160), "LOCKEDSURFACES"},
    {DirectDrawCode(170), "NO3D"},
    {DirectDrawCode(180), "NOALPHAHW"},
    {DirectDrawCode(205), "NOCLIPLIST"},
    {DirectDrawCode(210), "NOCOLORCONVHW"},
    {DirectDrawCode(212), "NOCOOPERATIVELEVELSET"},
    {DirectDrawCode(215), "NOCOLORKEY"},
    {DirectDrawCode(220), "NOCOLORKEYHW"},
    {DirectDrawCode(222), "NODIRECTDRAWSUPPORT"},
    {DirectDrawCode(225), "NOEXCLUSIVEMODE"},
    {DirectDrawCode(230), "NOFLIPHW"},
    {DirectDrawCode(240), "NOGDI"},
    {DirectDrawCode(250), "NOMIRRORHW"},
    {DirectDrawCode(255), "NOTFOUND"},
    {DirectDrawCode(260), "NOOVERLAYHW"},
    {DirectDrawCode(280), "NORASTEROPHW"},
    {DirectDrawCode(290), "NOROTATIONHW"},
    {DirectDrawCode(310), "NOSTRETCHHW"},
    {DirectDrawCode(316), "NOT4BITCOLOR"},
    {DirectDrawCode(317), "NOT4BITCOLORINDEX"},
    {DirectDrawCode(320), "NOT8BITCOLOR"},
    {DirectDrawCode(330), "NOTEXTUREHW"},
    {DirectDrawCode(335), "NOVSYNCHW"},
    {DirectDrawCode(340), "NOZBUFFERHW"},
    {DirectDrawCode(350), "NOZOVERLAYHW"},
    {DirectDrawCode(360), "OUTOFCAPS"},
    {DirectDrawCode(380), "OUTOFVIDEOMEMORY"},
    {DirectDrawCode(382), "OVERLAYCANTCLIP"},
    {DirectDrawCode(384), "OVERLAYCOLORKEYONLYONEACTIVE"},
    {DirectDrawCode(387), "PALETTEBUSY"},
    {DirectDrawCode(400), "COLORKEYNOTSET"},
    {DirectDrawCode(410), "SURFACEALREADYATTACHED"},
    {DirectDrawCode(420), "SURFACEALREADYDEPENDENT"},
    {DirectDrawCode(430), "SURFACEBUSY"},
    {DirectDrawCode(435), "CANTLOCKSURFACE"},
    {DirectDrawCode(440), "SURFACEISOBSCURED"},
    {DirectDrawCode(450), "SURFACELOST"},
    {DirectDrawCode(460), "SURFACENOTATTACHED"},
    {DirectDrawCode(470), "TOOBIGHEIGHT"},
    {DirectDrawCode(480), "TOOBIGSIZE"},
    {DirectDrawCode(490), "TOOBIGWIDTH"},
    {DirectDrawCode(510), "UNSUPPORTEDFORMAT"},
    {DirectDrawCode(520), "UNSUPPORTEDMASK"},
    {DirectDrawCode(537), "VERTICALBLANKINPROGRESS"},
    {DirectDrawCode(540), "WASSTILLDRAWING"},
    {DirectDrawCode(560), "XALIGN"},
    {DirectDrawCode(561), "INVALIDDIRECTDRAWGUID"},
    {DirectDrawCode(562), "DIRECTDRAWALREADYCREATED"},
    {DirectDrawCode(563), "NODIRECTDRAWHW"},
    {DirectDrawCode(564), "PRIMARYSURFACEALREADYEXISTS"},
    {DirectDrawCode(565), "NOEMULATION"},
    {DirectDrawCode(566), "REGIONTOOSMALL"},
    {DirectDrawCode(567), "CLIPPERISUSINGHWND"},
    {DirectDrawCode(568), "NOCLIPPERATTACHED"},
    {DirectDrawCode(569), "NOHWND"},
    {DirectDrawCode(570), "HWNDSUBCLASSED"},
    {DirectDrawCode(571), "HWNDALREADYSET"},
    {DirectDrawCode(572), "NOPALETTEATTACHED"},
    {DirectDrawCode(573), "NOPALETTEHW"},
    {DirectDrawCode(574), "BLTFASTCANTCLIP"},
    {DirectDrawCode(575), "NOBLTHW"},
    {DirectDrawCode(576), "NODDROPSHW"},
    {DirectDrawCode(577), "OVERLAYNOTVISIBLE"},
    {DirectDrawCode(578), "NOOVERLAYDEST"},
    {DirectDrawCode(579), "INVALIDPOSITION"},
    {DirectDrawCode(580), "NOTAOVERLAYSURFACE"},
    {DirectDrawCode(581), "EXCLUSIVEMODEALREADYSET"},
    {DirectDrawCode(582), "NOTFLIPPABLE"},
    {DirectDrawCode(583), "CANTDUPLICATE"},
    {DirectDrawCode(584), "NOTLOCKED"},
    {DirectDrawCode(585), "CANTCREATEDC"},
    {DirectDrawCode(586), "NODC"},
    {DirectDrawCode(587), "WRONGMODE"},
    {DirectDrawCode(588), "IMPLICITLYCREATED"},
    {DirectDrawCode(589), "NOTPALETTIZED"},
    {DirectDrawCode(590), "UNSUPPORTEDMODE"},
    {DirectDrawCode(591), "NOMIPMAPHW"},
    {DirectDrawCode(592), "INVALIDSURFACETYPE"},
    {DirectDrawCode(620), "DCALREADYCREATED"},
    {DirectDrawCode(640), "CANTPAGELOCK"},
    {DirectDrawCode(660), "CANTPAGEUNLOCK"},
    {DirectDrawCode(680), "NOTPAGELOCKED"},
};
// The array takes its length from the list, so this catches an entry lost or added by accident; a
// deliberate change must update the number too. It does not notice a duplicate code, where the
// earlier entry wins.
static_assert(std::size(kDirectDrawNames) == 100);

}  // namespace

// kE_FAIL has an entry of its own and gives "DDERR_GENERIC"; the fallback is for codes without
// one, such as 0 or kCLASS_E_NOAGGREGATION.
std::string DirectDrawErrorName(int32_t code) {
  // The codes have gaps, so they cannot serve as an index and the table is scanned. kDDERR_NOHWND
  // (569) matches its entry and gives "DDERR_NOHWND".
  for (const NamedCode& n : kDirectDrawNames)
    if (n.code == code) return std::string("DDERR_") + n.name;
  return kUnspecifiedErrorText;
}
