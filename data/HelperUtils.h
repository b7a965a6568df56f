// Small shared helpers: the program's folders and files, path names, the
// settings files, Clamp and a letter test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// afterwards, else false with the error code of the step that failed in
// errno.
bool ForceDirectories(const std::string& path);

// A regular file is there.
bool FileExists(const std::string& path);

// Folder + Name, or the existing entry of the folder whose name matches Name
// without regard to the case of ASCII letters (files copied from elsewhere
// keep the case their system gave them).
std::string FileInFolder(const std::string& folder, const std::string& name);

// Replaces the file so that it is always whole, the old bytes or the new:
// a temporary file beside it, flushed, renamed over it, the folder flushed.
// The folder's entry itself is replaced: a symbolic link there becomes the
// new file, and what it named is never written. False (the old file as it
// was, no temporary left) with a short reason in *why when that cannot be
// done, or when the entry is neither a file nor a link.
bool ReplaceFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);

// The local date and time as a day count since 30 December 1899 with the
// time of day as the fraction.
double NowDateTime();

// Lo when Value < Lo, else Hi when Value > Hi, else Value: the low bound wins
// when Lo > Hi.
using delphi::Clamp;

// "A".."Z" and "a".."z" only.
bool IsAsciiLetter(unsigned char c);
