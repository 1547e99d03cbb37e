// v4_options.h: the option strings with which a CATIA V4 export is handed to Drevanta.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "addin-v5/export/options.h"
#include "os/paths.h"

namespace quilmora::addin_v5::exporting {

// The entries of the strings; a batch has no comment, so from there on its entries move up.
enum V4Option {
  kV4FileKind = 0,
  kV4Encoding = 1,
  kV4MakeSolids = 2,
  kV4TransferSketches = 3,
  kV4Title = 4,
  kV4ModelSize = 5,
  kV4Entities = 6,
  kV4Comment = 7,  // Single; in a batch the number of rows.
  kV4Output = 8,   // Single; in a batch the log.
  kV4Log = 9,      // Single; in a batch the colour switch.
  kV4Colours = 10,
  kV4SingleCount = 11,
  kV4BatchCount = 10
};

struct V4Request {
  ExportSettings settings;  // Only the switches and the V4 choices count.
  bool all = false;         // "All" is checked: every kind, whatever the switches say.
  std::string title = " ";
  std::string comment;
  os::Path output;  // Single.
  os::Path log;
  int rowCount = 0;  // Batch.
};

// Empty if no kind of entity is chosen.
std::optional<std::vector<std::string>> MakeV4OptionStrings(const V4Request& request, bool batch);

// A batch output gets the extension of the file kind, unless it ends in one already.
os::Path V4BatchOutputPath(const os::Path& output, int fileKind);

}  // namespace quilmora::addin_v5::exporting
