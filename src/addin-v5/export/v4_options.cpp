// v4_options.cpp: builds Drevanta's option strings.
#include "addin-v5/export/v4_options.h"

#include <fmt/format.h>

#include <algorithm>

namespace quilmora::addin_v5::exporting {

std::optional<std::vector<std::string>> MakeV4OptionStrings(const V4Request& request, bool batch) {
  const ExportSettings& settings = request.settings;
  const ExportSwitches& s = settings.switches;
  std::vector<std::string> options(batch ? kV4BatchCount : kV4SingleCount);
  const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  options[kV4FileKind] = std::to_string(settings.fileKind);
  // The meaning of this entry depends on the file kind: for kind 1 it is the platform number,
  // otherwise a switch that is 1 only for code page 1.
  options[kV4Encoding] =
      settings.fileKind == 1 ? std::to_string(settings.platform) : flag(settings.codePage == 1);
  options[kV4MakeSolids] = flag(settings.bodyConversion == 1);
  options[kV4TransferSketches] = flag(settings.transferSketches);
  options[kV4Title] = request.title;
  constexpr const char* kModelSizes[] = {"10000", "5000", "2000"};
  // A dimension outside the table takes the nearest end: -1 gives "10000", 7 gives "2000".
  options[kV4ModelSize] = kModelSizes[std::clamp(settings.dimension, 0, 2)];
  if (request.all) {
    options[kV4Entities] = "all";
  } else {
    // A kind's number is its place in the list below, counted whether or not it is on: sheets and
    // points alone give "2,4".
    std::vector<int> kinds;
    int number = 1;
    for (const bool on : {s.solids, s.sheets, s.wireframe, s.points}) {
      if (on) kinds.push_back(number);
      ++number;
    }
    if (kinds.empty()) return std::nullopt;
    options[kV4Entities] = fmt::format("{}", fmt::join(kinds, ","));
  }
  if (batch) {
    // A batch has only ten entries, so kV4Colours would lie past the end; the colour switch goes
    // into kV4Log instead.
    options[kV4Comment] = std::to_string(request.rowCount);
    options[kV4Output] = request.log.string();
    options[kV4Log] = flag(s.colours);
  } else {
    options[kV4Comment] = request.comment;
    options[kV4Output] = request.output.string();
    options[kV4Log] = request.log.string();
    options[kV4Colours] = flag(s.colours);
  }
  return options;
}

os::Path V4BatchOutputPath(const os::Path& output, int fileKind) {
  const std::string name = output.filename().string();
  if (name.ends_with(".model") || name.ends_with(".exp")) return output;
  os::Path path = output;
  // Appended, not replaced, so a dot in the name survives: "plate.v2" becomes "plate.v2.model".
  path += fileKind == 1 ? ".exp" : ".model";
  return path;
}

}  // namespace quilmora::addin_v5::exporting
