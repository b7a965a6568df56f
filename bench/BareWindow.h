// The bare SDL program the window benchmarks are measured against, run in a
// process of its own: it prints its CPU and wall seconds.
#pragma once

#include <cstdio>
#include <string>

// Runs the bare program with its mode arguments ("idle 600", "present N");
// false when it could not be run or reported no CPU time.
inline bool RunBareWindow(const char* program, const std::string& args, double& cpuSeconds,
                          double& wallSeconds) {
  const std::string command = std::string(program) + " " + args;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return false;
  const bool read = std::fscanf(p, "%lf %lf", &cpuSeconds, &wallSeconds) == 2 && cpuSeconds > 0;
  pclose(p);
  return read;
}
