// Jumps of the program that travel as exceptions: back to the title, the
// program ending, leaving a battle.
//
// EControlFlow does not derive from std::exception, so a handler for errors
// (media/GameErrors.h) can never swallow one. Game code has no catch (...).
#pragma once

class EControlFlow {
 public:
  virtual ~EControlFlow() = default;
  virtual const char* Name() const = 0;
};
