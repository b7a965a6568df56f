// The code page of game text.
//
// Game text is a byte string in a double-byte code page: 936 (GBK) by default,
// 932 (Shift-JIS) selectable. The code page decides which bytes lead a
// two-byte character. Conversion to Unicode lives beside it.
#pragma once

namespace platform {

int CodePage();
// Accepts 936 or 932; anything else is ignored.
void SetCodePage(int cp);

bool IsLeadByte(unsigned char b);
// Lead-byte test for an explicit code page.
bool IsLeadByteIn(int cp, unsigned char b);

}  // namespace platform
