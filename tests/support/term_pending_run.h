// A program run as RunProgram runs it (support/headless_runner.h), started
// with SIGTERM blocked and already pending: the signal arrives the moment
// the program unblocks it, the earliest a close can come.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "support/headless_runner.h"

namespace t4test {

RunResult RunProgramWithTermPending(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& cwd, std::chrono::milliseconds limit,
                                    const std::vector<std::string>& env);

}  // namespace t4test
