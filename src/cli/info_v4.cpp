// info_v4.cpp: `quilmora info` for a CATIA V4 model or export file, through Fennick: its kind and
// the titles of its models, so that a user can check what an export to V4 wrote.
#include <fmt/core.h>
#include <quilmora/fennick.h>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/translating.h"
#include "common/text.h"

namespace quilmora::cli {

bool IsV4File(const os::Path& file) {
  const std::string name = file.filename().string();
  return EndsWithIgnoringCase(name, ".model") || EndsWithIgnoringCase(name, ".exp");
}

ExitCode RunV4Info(const InfoRequest& request) {
  using Json = nlohmann::ordered_json;
  const bool isModel = EndsWithIgnoringCase(request.file.filename().string(), ".model");
  const std::string path = request.file.native();
  const int checked = isModel ? V4_CheckModelFile(path.c_str()) : V4_CheckExportFile(path.c_str());
  const int count = checked == 0 ? WRZ_GetModelTitles(path.c_str(), nullptr, 0) : checked;
  if (count < 0)
    return Fail(request.file, fmt::format("is no CATIA V4 {} that can be read: its header or its "
                                          "records are missing or cut short",
                                          isModel ? "model" : "export file"));
  std::vector<std::array<char, WRZ_TITLE_SIZE>> titles(static_cast<std::size_t>(count));
  WRZ_GetModelTitles(path.c_str(), reinterpret_cast<char(*)[WRZ_TITLE_SIZE]>(titles.data()), count);
  Json info{{"kind", isModel ? "V4 model" : "V4 export"}, {"models", Json::array()}};
  for (const auto& title : titles) info["models"].push_back(std::string(title.data()));
  if (request.json) {
    fmt::print("{}\n", info.dump(2, ' ', false, Json::error_handler_t::replace));
    return ExitCode::kDone;
  }
  fmt::print("kind       {}\nmodels\n", info["kind"].get<std::string>());
  for (const Json& title : info["models"]) fmt::print("  {}\n", title.get<std::string>());
  return ExitCode::kDone;
}

}  // namespace quilmora::cli
