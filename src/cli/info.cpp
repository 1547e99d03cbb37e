// info.cpp: `quilmora info`, which says what a file holds.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "model-v5/container/file.h"

namespace quilmora::cli {

ExitCode RunInfo(const InfoRequest& request) {
  if (IsTransmitFile(request.file)) return RunTransmitInfo(request);

  v5::C5File file;
  if (file.Open(request.file) < 0) return Fail(request.file, file.GetError());

  nlohmann::ordered_json containers = nlohmann::json::array();
  for (const v5::C5ContainerEntry& entry : file.GetContainers()) {
    if (!request.json) fmt::print("  {:<28}{:>10} bytes\n", entry.name, entry.size);
    containers.push_back({{"name", entry.name}, {"size", entry.size}});
  }
  if (request.json) fmt::print("{}\n", nlohmann::ordered_json{{"containers", containers}}.dump(2));
  return ExitCode::kDone;
}

}  // namespace quilmora::cli
