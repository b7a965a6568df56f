// Start-up state of the run, read by the game state and the scenes.
//
// The main form fills it once at start (FormCreate); the title scene later
// clears ShowLogo after the logo has been shown. The game folder itself is
// GameFolder (data/RuntimeData.h), which the program sets before anything
// else.
#pragma once

#include <string>

struct TGameFlags {
  // The game folder's own name (its last path component): the name of the
  // save folder under the documents folder when the executable is read-only.
  std::string GameFolderName;
  // First argument "BattleTest": a test battle (also test play).
  bool BattleTestMode = false;
  // First argument "BattleTest" or "TestPlay": F9, F10, Shift and Ctrl work.
  bool TestPlayMode = false;
  // The start-up logo is still to be shown (never in test play).
  bool ShowLogo = true;
  // The title picture and music are shown (second argument not "HideTitle").
  bool ShowTitle = true;
  // The executable file cannot be written: saves go to the documents folder.
  bool ExeReadOnly = false;
};
