// The start-up logo, resource "LOGO1" of type "XYZ": the program's own artwork,
// drawn by tools/logogen and held here as the bytes of an XYZ picture.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t kLogoResource[];
extern const size_t kLogoResourceSize;
