// batch_list.cpp: reads and writes .w2c lists.
#include "addin-v5/export/batch_list.h"

#include <algorithm>
#include <set>

#include "addin-v5/shell/utilities.h"
#include "os/ini_file.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Turns a batch list into rows and back through an INI file, where an input and its output share
// one key in two parallel sections. Reading appends to the caller's rows and saving starts from an
// empty INI object, so both must build their keys the same way.
constexpr std::string_view kCountSection = "File Count";
constexpr std::string_view kInputs = "Input File List";
constexpr std::string_view kOutputs = "Output File List";

// Keys count from 1 while rows count from 0: row 0 is "File1".
std::string Key(std::size_t row) { return "File" + std::to_string(row + 1); }

}  // namespace

BatchListRead ReadBatchList(const os::Path& path, std::vector<BatchRow>& rows) {
  BatchListRead read;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return read;
  os::IniFile ini;
  if (ini.Load(path)) return read;
  read.found = true;
  bool cut = false;
  const int count = BatchListRowCount(ini, path, cut);
  if (cut) read.skippedMissing = true;
  std::set<os::Path> taken;
  for (const BatchRow& row : rows) taken.insert(row.input);
  for (int i = 0; i < count; ++i) {
    const os::Path input = ini.Get(kInputs, Key(i), "");
    if (input.empty() || !std::filesystem::exists(input, error)) {
      read.skippedMissing = true;
      continue;
    }
    // Paths compare as spelled, and the first row of an input wins: a repeat is dropped along with
    // its output.
    if (!taken.insert(input).second) continue;
    // An absent output key leaves the output empty, and the row is still kept.
    rows.push_back({input, ini.Get(kOutputs, Key(i), "")});
  }
  return read;
}

std::error_code SaveBatchList(const os::Path& path, const std::vector<BatchRow>& rows) {
  os::IniFile ini;
  ini.Set(kCountSection, "Count", std::to_string(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ini.Set(kInputs, Key(i), rows[i].input.string());
    ini.Set(kOutputs, Key(i), rows[i].output.string());
  }
  return ini.Save(path);
}

}  // namespace quilmora::addin_v5::exporting
