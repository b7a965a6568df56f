// The program block: the run-time package check, then the main form, the
// message loop and the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
struct Host;
}
class TFormWukGameMain;

// Returns the exit status: 0, or 1 after an error box (or when the run-time
// package is missing). The run-time registry key is opened before
// (OpenRuntimeRegistry). onShown runs once the form is shown, before the
// message loop (the play harness puts its scenes in there).
int ProgramMain(platform::Host& host, const std::vector<std::string>& args,
                const std::function<void(TFormWukGameMain&)>& onShown = {});
