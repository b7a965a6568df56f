// Where the program stands and where the user keeps things.
//
// Paths of this system, "/" separated; folders end with "/".
#pragma once

#include <string>

namespace platform {

// The executable's own file (read from /proc/self/exe), unless set by
// SetExecutablePath (the play harness and tests place a pretend executable
// in a temporary game folder).
std::string ExecutablePath();
void SetExecutablePath(const std::string& path);  // empty: the real one again

// The executable's folder, with a trailing "/".
std::string ExecutableFolder();

// True when the file exists and has no write permission for anyone, or the
// user may not write it: the file's read-only attribute.
bool IsFileReadOnly(const std::string& path);

// The user's home folder without trailing "/" ($HOME, else the password
// database); empty when unknown.
std::string HomeFolder();

// The user's configuration folder without trailing "/": $XDG_CONFIG_HOME when
// set and absolute, else ~/.config; empty when unknown.
std::string ConfigFolder();

// The user's documents folder with a trailing "/": XDG_DOCUMENTS_DIR of
// user-dirs.dirs in the configuration folder when present, else ~/Documents/.
// Empty only when no home folder is known.
std::string DocumentsFolder();

}  // namespace platform
