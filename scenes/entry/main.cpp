// Program entry of the player on the real platform.
#include <memory>
#include <string>
#include <vector>

#include "data/RuntimeData.h"
#include "platform/codepage/code_page.h"
#include "platform/fs/file_io.h"
#include "platform/host.h"
#include "platform/log/log.h"
#include "scenes/entry/ProgramMain.h"

int main(int argc, char** argv) {
  // A file written past the user's file-size limit (ulimit -f) is a failed
  // write the player reports and gets over, like a full disk.
  platform::KeepFileSizeLimitFromEndingTheProgram();
  // The log file in the user's settings folder: the reasons of errors the
  // player got over, kept past the run.
  platform::OpenLogFile();
  // The run-time package's registry key exists from the very start.
  OpenRuntimeRegistry();
  // The code page of game text: the environment, then the user's settings.
  platform::LoadCodePageSetting();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::unique_ptr<platform::Host> host = platform::CreateSdlHost();
  return ProgramMain(*host, args);
}
