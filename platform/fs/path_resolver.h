// The one way a file name from game data becomes a path on this system.
//
// Game data names files with "\" separators and, coming from Windows, without
// regard to letter case. ResolvePath turns every separator into "/" (a "\"
// that is the second byte of a double-byte character is kept as it is) and
// matches each component against the folder's entries without regard to the
// case of ASCII letters; the second byte of a double-byte character is never
// folded. A component that matches nothing is kept as given, so the result of
// a missing file is still a sensible path to report.
#pragma once

#include <string>

namespace platform {

// Converts separators only, without touching the file system.
std::string ToSlashes(const std::string& path);

// Compares two names as Windows would: ASCII letters without regard to case,
// double-byte characters byte for byte.
bool SameNameNoCase(const std::string& a, const std::string& b);

// Resolves `path` (absolute, or relative to the current folder).
std::string ResolvePath(const std::string& path);

// Resolves `name` inside `folder` (folder is a path of this system).
std::string ResolveIn(const std::string& folder, const std::string& name);

bool FileExists(const std::string& path);       // a regular file
bool DirectoryExists(const std::string& path);  // a folder

}  // namespace platform
