#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs a program (no shell) and waits for it: its exit status, or -1.
int runProgram(const std::vector<std::string>& args);
// Whether a program of that name is installed.
bool hasProgram(const std::string& name);

} // namespace testsupport
