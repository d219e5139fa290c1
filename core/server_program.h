#pragma once
// What the server programs share around their service: the settings file
// named on the command line or in the environment, and the stop signals.

#include <csignal>
#include <optional>
#include <string>

namespace pool {

/// The settings file: "--config FILE", else the environment variable `env`
/// (empty when neither names one). Nothing, with the usage printed, on any
/// other argument.
std::optional<std::string> ConfigFileOfProgram(int argc, char** argv, const char* env, const char* program);

/// Blocks SIGINT and SIGTERM in this thread and in every thread it starts
/// afterwards, so WaitForStopSignal takes them rather than whichever thread
/// they hit. Call it before the service starts its threads.
sigset_t BlockStopSignals();

/// Waits for SIGINT or SIGTERM.
void WaitForStopSignal(const sigset_t& signals);

}  // namespace pool
