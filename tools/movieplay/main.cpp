// movieplay: plays a movie file in the player's window over a test picture.
//   movieplay <movie> [x y width height] [--full] [--small]
//   movieplay --write-test <out.avi>     writes a 5 s test movie with a tone
// The rectangle is in game-screen coordinates (320 by 240); the default is
// the whole screen. The window is zoomed unless --small is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/DirectShow.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "media/NimbalMovie.h"
#include "media/NimbalRect.h"
#include "platform/audio/audio_device.h"
#include "platform/host.h"
#include "platform/movie/movie_decoder.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool full = false, small = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) full = true;
    else if (std::strcmp(argv[i], "--small") == 0) small = true;
    else args.emplace_back(argv[i]);
  }
  if (args.size() == 2 && args[0] == "--write-test") {
    if (!platform::WriteTestMovie(args[1], 320, 240, 30, 150, true)) {
      std::fprintf(stderr, "cannot write %s\n", args[1].c_str());
      return 1;
    }
    return 0;
  }
  if (args.size() != 1 && args.size() != 5) {
    std::fprintf(stderr,
                 "usage: movieplay <movie> [x y width height] [--full] [--small]\n"
                 "       movieplay --write-test <out.avi>\n");
    return 2;
  }
  int x = 0, y = 0, w = 320, h = 240;
  if (args.size() == 5) {
    x = std::atoi(args[1].c_str());
    y = std::atoi(args[2].c_str());
    w = std::atoi(args[3].c_str());
    h = std::atoi(args[4].c_str());
  }
  auto host = platform::CreateSdlHost();
  if (host->audio) host->audio->Open();
  host->app->SetTitle("movieplay");
  TNimbalDraw draw(*host);
  draw.SetScreenZoom(!small);
  draw.SetScreenMode(full ? smFullScreen : smWindow);
  try {
    draw.Initialize();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  host->display->SetCaption("movieplay - " + args[0]);
  // A checkerboard stands for the game's last picture around the movie.
  TNimbalBoard& board = draw.ScreenBoard();
  for (int by = 0; by < 240; by += 20)
    for (int bx = 0; bx < 320; bx += 20) {
      const uint8_t c = ((bx + by) / 20) % 2 ? 200 : 60;
      board.FillRect(Rect(bx, by, bx + 20, by + 20), c, c, static_cast<uint8_t>(255 - c));
    }
  int status = 0;
  draw.OnMain = [&] {
    draw.Present();
    try {
      draw.PlayMovie(args[0], x, y, w, h);
      std::printf("%d frames shown, %d dropped\n", draw.Movie().FramesShown(), draw.Movie().FramesDropped());
    } catch (const EDirectShowError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    host->app->Terminate();
  };
  const int rc = draw.Run();
  return rc != 0 ? rc : status;
}
