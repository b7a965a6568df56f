// Small shared helpers: the program's folders and files, path names, the
// settings files, Clamp and a letter test.
#pragma once

#include <cstdint>
#include <string>

#include "media/DelphiMath.h"

// The executable's folder with its trailing "/" (platform::SetExecutablePath
// moves it for tests and the play harness).
std::string ExeFolder();

// The executable's own file.
std::string ExeFileName();

// The file's read-only attribute: true when it exists and cannot be written.
bool FileIsReadOnly(const std::string& path);

// The string value Key of Section in the settings file FileName ("[Section]",
// "Key=Value"); Default when the file, the section or the key is missing.
std::string ReadIniString(const std::string& fileName, const std::string& section, const std::string& key,
                          const std::string& def);

// "file.exe" -> "file.ini"; a name without extension gains one.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);

// The last component of Path, trailing delimiters ("/" or "\") ignored:
// "/games/Quest/" -> "Quest".
std::string LastPathComponent(std::string path);

// Path unchanged when it ends with a path delimiter ("/" or "\"), else
// Path + "/".
std::string AddTrailingBackslash(const std::string& path);

// The user's documents folder with a trailing "/" (the save folder when the
// executable is read-only); the home folder when no documents folder is
// known.
std::string DocumentsFolder();

// Makes the folder and every missing folder above it; true when it exists
// afterwards.
bool ForceDirectories(const std::string& path);

// Lo when Value < Lo, else Hi when Value > Hi, else Value: the low bound wins
// when Lo > Hi.
using delphi::Clamp;

// "A".."Z" and "a".."z" only.
bool IsAsciiLetter(unsigned char c);
