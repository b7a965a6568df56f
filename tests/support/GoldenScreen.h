// The screen the running program shows, as a golden frame (GoldenFrame.h).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/GoldenFrame.h"

testing::AssertionResult ScreenMatchesGolden(const std::string& name);
