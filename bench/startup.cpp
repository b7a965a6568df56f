// Start-up: exec to the first frame shown, for the player on the bundled
// sample game and for a bare SDL program that opens the same window
// (bench/startup/bare_window.c), each a fresh process, run in turn.
// Counter x_bare: the player's time over the bare program's (target: within
// 1.15). Both report their first frame on the descriptor named by
// ORDWYN_FIRST_FRAME_FD. Sound goes to SDL's dummy driver (a device exists,
// so the synthesizer loads its soundfont); without a display both use the
// dummy video driver too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Game {
  fs::path root;
  std::string player;
  Game() {
    root = fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "config");
    const std::string make = std::string(ORDWYN_SAMPLE_GAME_TOOL) + " " + (root / "game").string();
    if (std::system((make + " > /dev/null").c_str()) != 0) return;
    player = (root / "game" / "Ordwyn_RT").string();
    fs::copy_file(ORDWYN_PLAYER, player, fs::copy_options::overwrite_existing);
  }
  ~Game() { fs::remove_all(root); }
};

// Milliseconds from the spawn to the first frame's line; negative when the
// program failed or took longer than 30 s.
double TimeToFirstFrame(const std::string& exe, const std::vector<std::string>& args,
                        const fs::path& config) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("ORDWYN_FIRST_FRAME_FD=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
        v.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("ORDWYN_FIRST_FRAME_FD=" + std::to_string(pipefd[1]));
  env.push_back("XDG_CONFIG_HOME=" + config.string());
  env.push_back("SDL_AUDIODRIVER=dummy");
  if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
    env.push_back("SDL_VIDEODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> all = {exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  double ms = -1;
  if (spawned == 0) {
    pollfd p{pipefd[0], POLLIN, 0};
    char c;
    if (poll(&p, 1, 30000) == 1 && read(pipefd[0], &c, 1) == 1)
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(pipefd[0]);
  return ms;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  static Game game;
  if (game.player.empty()) {
    state.SkipWithError("the sample game could not be made");
    return;
  }
  const std::vector<std::string> window = {"", "", "Window"};
  double player = 0, bare = 0;
  bool playerFirst = true;
  for (auto _ : state) {
    double p, b;
    if (playerFirst) {
      p = TimeToFirstFrame(game.player, window, game.root / "config");
      b = TimeToFirstFrame(ORDWYN_BARE_WINDOW, {}, game.root / "config");
    } else {
      b = TimeToFirstFrame(ORDWYN_BARE_WINDOW, {}, game.root / "config");
      p = TimeToFirstFrame(game.player, window, game.root / "config");
    }
    playerFirst = !playerFirst;
    if (p < 0 || b < 0) {
      state.SkipWithError(p < 0 ? "the player showed no frame" : "the bare program showed no frame");
      return;
    }
    player += p;
    bare += b;
    state.SetIterationTime(p / 1000.0);
  }
  if (bare > 0) state.counters["x_bare"] = player / bare;
  state.counters["bare_ms"] = bare / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
