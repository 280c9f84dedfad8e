// The driver's own state: the scenarios, the run's paths and the scenario
// now running (shared by driver.cpp and driver_main.cpp only).
#pragma once

#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

struct ScenarioEntry {
  std::string group;
  std::string name;
  ScenarioFunction run;
  const void* data;
};
std::vector<ScenarioEntry>& Scenarios();

struct DriverState {
  std::string yaxoPath;  // the built yaxo.scr, copied into each sandbox
  std::string workRoot;  // ends in a backslash
  std::string scenario;
  int failures = 0;
  int failuresBefore = 0;  // failures when the running scenario started
  int sandboxCount = 0;
};
extern DriverState driver;

// The text of the box that "--message-box ICON" shows (the rig's own check).
inline constexpr char8_t KnownBoxText[] = u8"入力ファイル ヂA.YKZ が存在しません\n  two blanks";

}  // namespace e2e
