// Measurements made in a fresh process, for work the player does once in a
// process of its own (loading the database at start-up): the benchmark runs
// itself again as a child, which does the work once, times it and reports
// the nanoseconds on its standard output.
//
// A benchmark using it defines its own main:
//   int main(int argc, char** argv) {
//     int rc = 0;
//     if (fresh::ChildMain(argc, argv, Work, rc)) return rc;
//     ... benchmark::Initialize, RunSpecifiedBenchmarks ...
//   }
// where Work(args) does the work named by args and returns its nanoseconds.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace fresh {

inline constexpr const char* kChildFlag = "--fresh-child";

// Runs the work in a child process of this program; its nanoseconds, or a
// negative value when the child failed.
inline double Run(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"bench", kChildFlag};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::strtod(text.c_str(), nullptr);
}

// In a child: runs the work and prints its nanoseconds; true (with the exit
// code in rc) when this process is a child.
inline bool ChildMain(int argc, char** argv,
                      const std::function<double(const std::vector<std::string>&)>& work, int& rc) {
  if (argc < 2 || std::string(argv[1]) != kChildFlag) return false;
  const std::vector<std::string> args(argv + 2, argv + argc);
  const double ns = work(args);
  rc = ns >= 0 ? 0 : 1;
  std::printf("%.0f\n", ns);
  return true;
}

}  // namespace fresh
