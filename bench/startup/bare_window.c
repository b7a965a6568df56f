/* The anchor of the start-up and idle benchmarks: a bare SDL program that
 * opens the player's window (hidden at 320x240, then shown at 640x480 with a
 * logical size, an accelerated renderer or else a software one) and presents
 * a 320x240 RGB565 picture.
 *   bare_window           reports its first frame on the descriptor named by
 *                         ORDWYN_FIRST_FRAME_FD, then waits to be ended;
 *   bare_window idle N    the idle window: the picture presented once, then
 *                         N frames at 60 a second, each waiting for the next
 *                         in SDL_WaitEventTimeout; prints "CPU_SECONDS
 *                         WALL_SECONDS" of those frames;
 *   bare_window present N the busy window: N frames at 60 a second, each
 *                         uploading a changed 320x240 picture and presenting
 *                         it scaled to 640x480, then waiting as above;
 *                         prints the same. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double Cpu(void) {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv) {
  const int idleFrames = argc >= 3 && strcmp(argv[1], "idle") == 0 ? atoi(argv[2]) : 0;
  const int busyFrames = argc >= 3 && strcmp(argv[1], "present") == 0 ? atoi(argv[2]) : 0;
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
  if (busyFrames > 0) {
    SDL_Event e;
    for (int i = 0; i < 30; ++i) { /* settle */
      SDL_RenderPresent(renderer);
      while (SDL_PollEvent(&e)) {}
      SDL_Delay(16);
    }
    const double cpu0 = Cpu(), wall0 = Now();
    double due = wall0;
    for (int i = 0; i < busyFrames; ++i) {
      for (int k = 0; k < 320 * 240; ++k) pixels[k] = (unsigned short)(k + i);
      SDL_UpdateTexture(texture, NULL, pixels, 320 * 2);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, NULL, &dst);
      SDL_RenderPresent(renderer);
      due += 1.0 / 60.0;
      for (;;) {
        const double left = due - Now();
        if (left <= 0) break;
        if (SDL_WaitEventTimeout(&e, (int)(left * 1000.0) + 1)) continue;
      }
    }
    printf("%f %f\n", Cpu() - cpu0, Now() - wall0);
    SDL_Quit();
    return 0;
  }
  if (idleFrames > 0) {
    SDL_Event e;
    for (int i = 0; i < 30; ++i) { /* settle */
      SDL_RenderPresent(renderer);
      while (SDL_PollEvent(&e)) {}
      SDL_Delay(16);
    }
    const double cpu0 = Cpu(), wall0 = Now();
    double due = wall0;
    for (int i = 0; i < idleFrames; ++i) {
      due += 1.0 / 60.0;
      for (;;) {
        const double left = due - Now();
        if (left <= 0) break;
        if (SDL_WaitEventTimeout(&e, (int)(left * 1000.0) + 1)) continue;
      }
    }
    printf("%f %f\n", Cpu() - cpu0, Now() - wall0);
    SDL_Quit();
    return 0;
  }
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
