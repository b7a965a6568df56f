/*
 * Sets the game folder, turns away a program that is not a full package and has no run-time
 * package folder, then brings up the main form and returns what its draw object's loop returns.
 * The handlers cover creating and showing the form and the onShown call; the loop runs after them,
 * outside the try.
 */
#include "scenes/entry/ProgramMain.h"

#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "media/ControlFlow.h"
#include "media/NimbalDraw.h"
#include "platform/app/application.h"
#include "platform/dialog/message_box.h"
#include "platform/host.h"
#include "platform/log/log.h"
#include "scenes/GameMain.h"

int ProgramMain(platform::Host& host, const std::vector<std::string>& args,
                const std::function<void(TFormWukGameMain&)>& onShown) {
  GameFolder = ExeFolder();
  if (!IsFullPackage() && GetRuntimePackageFolder().empty()) {
    host.messageBox->Show(kNoRuntimePackageCaption, kNoRuntimePackageText, platform::MessageIcon::None);
    return 1;
  }
  // The application's title until the form sets the game's: the
  // executable's name.
  host.app->SetTitle(ChangeFileExt(LastPathComponent(ExeFileName()), ""));
  // Built before the try, so that the last handler can still ask the form for its draw object.
  TFormWukGameMain form(host, args);
  try {
    form.FormCreate();
    form.FormShow();
    if (onShown) onShown(form);
  } catch (const ENimbalDrawAbort&) {
    // Closed while starting.
    return 0;
  } catch (const EControlFlow& e) {
    platform::Log(std::string("start failed: ") + e.Name());
    host.messageBox->Show(host.app->Title(), e.Name(), platform::MessageIcon::Error);
    return 1;
  } catch (const std::exception& e) {
    // An error may come before the draw object exists; the log and the box then report it
    // directly.
    if (TNimbalDraw* draw = form.DrawIfCreated()) {
      draw->AppException(e);
    } else {
      platform::Log(std::string("start failed: ") + e.what());
      host.messageBox->Show(host.app->Title(), e.what(), platform::MessageIcon::Error);
    }
    return 1;
  }
  return form.Draw().Run();
}
