// Exceptions of the program.
//
// Two families:
//  - EControlFlow: not errors but jumps (back to the title, program ending,
//    leaving a battle). It does not derive from std::exception, so a handler
//    for errors can never swallow one. Game code has no catch (...).
//  - EGameError: every error the program reports. Its message is one of the
//    program's own texts (UTF-8 in the source) or carries game text.
#pragma once

#include <stdexcept>
#include <string>

class EControlFlow {
 public:
  virtual ~EControlFlow() = default;
  virtual const char* Name() const = 0;
};

class EGameError : public std::runtime_error {
 public:
  explicit EGameError(const std::string& message) : std::runtime_error(message) {}
};

// "Assertion failure" with the unit's name and line: "%s (%s, %d 行)".
class EAssertionFailed : public EGameError {
 public:
  EAssertionFailed(const char* unit, int line)
      : EGameError(std::string("Assertion failure (") + unit + ", " + std::to_string(line) + " 行)") {}
};

#define GAME_ASSERT(cond)                                    \
  do {                                                       \
    if (!(cond)) throw EAssertionFailed(__FILE__, __LINE__); \
  } while (0)
