// info_v4.cpp: `quilmora info` for a CATIA V4 model or export file: its kind and the titles of its
// models, so that a user can check what an export to V4 wrote.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "common/text.h"
#include "writer-v4/files/reading.h"

namespace quilmora::cli {
namespace {

using Json = nlohmann::ordered_json;

void Print(const Json& info) {
  fmt::print("kind       {}\n", info["kind"].get<std::string>());
  for (const char* list : {"models", "tables"}) {
    if (!info.contains(list)) continue;
    fmt::print("{}\n", list == std::string_view("models") ? "models" : "project tables");
    for (const Json& title : info[list]) fmt::print("  {}\n", title.get<std::string>());
  }
}

}  // namespace

bool IsV4File(const os::Path& file) {
  const std::string name = file.filename().string();
  return EndsWithIgnoringCase(name, ".model") || EndsWithIgnoringCase(name, ".exp");
}

ExitCode RunV4Info(const InfoRequest& request) {
  Json info;
  if (EndsWithIgnoringCase(request.file.filename().string(), ".model")) {
    std::string title;
    if (v4::V4_CheckModelFile(request.file) != v4::Code::kOk ||
        v4::V4_ReadModelTitle(request.file, title) != v4::Code::kOk)
      return Fail(request.file,
                  "is no CATIA V4 model that can be read: its header or its records are missing "
                  "or cut short");
    info = {{"kind", "V4 model"}, {"models", {title}}};
  } else {
    v4::ExportDirectory directory;
    if (v4::V4_CheckExportFile(request.file, directory) != v4::Code::kOk)
      return Fail(request.file,
                  "is no CATIA V4 export file that can be read: its header or its entries are "
                  "missing or cut short");
    info = {{"kind", "V4 export"}, {"models", directory.V4_GetExportModelTitles()}};
    for (const v4::ExportEntry& entry : directory.entries)
      if (!entry.isModel) info["tables"].push_back(entry.title);
  }
  if (request.json)
    fmt::print("{}\n", info.dump(2, ' ', false, Json::error_handler_t::replace));
  else
    Print(info);
  return ExitCode::kDone;
}

}  // namespace quilmora::cli
