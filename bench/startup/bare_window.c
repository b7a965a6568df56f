/* The start-up benchmark's anchor: a bare SDL program that opens the
 * player's window (hidden at 320x240, then shown at 640x480 with a logical
 * size, an accelerated renderer or else a software one), presents one
 * black 320x240 RGB565 picture, reports it on the descriptor named by
 * ORDWYN_FIRST_FRAME_FD, and waits to be ended. */
#include <SDL.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Window* window =
      SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240, SDL_WINDOW_HIDDEN);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  SDL_SetWindowSize(window, 640, 480);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_RenderSetLogicalSize(renderer, 640, 480);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 320, 240);
  if (!texture) return 1;
  static unsigned short pixels[320 * 240];
  SDL_UpdateTexture(texture, NULL, pixels, 320 * 2);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_Rect dst = {0, 0, 640, 480};
  SDL_RenderCopy(renderer, texture, NULL, &dst);
  SDL_RenderPresent(renderer);
  const char* fd = getenv("ORDWYN_FIRST_FRAME_FD");
  if (fd && atoi(fd) > 2) {
    const char line[] = "first frame\n";
    if (write(atoi(fd), line, sizeof line - 1) < 0) return 1;
    close(atoi(fd));
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_Quit();
  return 0;
}
