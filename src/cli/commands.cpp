// commands.cpp: how every command reports.
#include "cli/commands.h"

#include <fmt/core.h>

#include <algorithm>

namespace quilmora::cli {

// Turns outcomes into exit codes and lines on standard error; Worse tests for kFailed first
// because its value, 1, is below kUsage and kLoss, so the maximum alone would let a loss hide a
// failure.
ExitCode Worse(ExitCode a, ExitCode b) {
  return a == ExitCode::kFailed || b == ExitCode::kFailed ? ExitCode::kFailed : std::max(a, b);
}

std::string ReportLine(const os::Path& file, std::string_view message) {
  return fmt::format("quilmora: {}: {}\n", file.native(), message);
}

void Report(const os::Path& file, std::string_view message) {
  fmt::print(stderr, "{}", ReportLine(file, message));
}

ExitCode Fail(const os::Path& file, std::string_view problem) {
  Report(file, problem);
  return ExitCode::kFailed;
}

}  // namespace quilmora::cli
