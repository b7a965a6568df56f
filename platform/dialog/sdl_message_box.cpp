#include "platform/dialog/sdl_message_box.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

void SdlMessageBox::Show(const std::string& caption, const std::string& text, MessageIcon icon) {
  Uint32 flags = icon == MessageIcon::Error         ? SDL_MESSAGEBOX_ERROR
                 : icon == MessageIcon::Information ? SDL_MESSAGEBOX_INFORMATION
                                                    : 0;
  // Without a display the box cannot be shown; the text still reaches the user.
  if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) != 0)
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

}  // namespace platform
