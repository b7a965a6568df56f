// Small shared helpers: the program's folders, Clamp and a letter test.
#pragma once

#include <cstdint>
#include <string>

#include "media/DelphiMath.h"

// The executable's folder with its trailing "/" (platform::SetExecutablePath
// moves it for tests and the play harness).
std::string ExeFolder();

// Path unchanged when it ends with a path delimiter ("/" or "\"), else
// Path + "/".
std::string AddTrailingBackslash(const std::string& path);

// The user's documents folder with a trailing "/" (the save folder when the
// executable is read-only); the home folder when no documents folder is
// known.
std::string DocumentsFolder();

// Lo when Value < Lo, else Hi when Value > Hi, else Value: the low bound wins
// when Lo > Hi.
using delphi::Clamp;

// "A".."Z" and "a".."z" only.
bool IsAsciiLetter(unsigned char c);
