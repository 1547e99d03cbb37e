// batch_list.cpp: the sections of a ".c2w" file.
#include "addin-v5/import/batch_list.h"

#include <algorithm>
#include <set>

#include "addin-v5/shell/utilities.h"
#include "os/ini_file.h"

namespace quilmora::addin_v5 {
namespace {

// Rows count from 1, so the first is "File1". The same key in each section ties a row's input,
// output, flag and models together.
std::string Key(std::size_t row) { return "File" + std::to_string(row); }

}  // namespace

std::error_code ReadBatchList(const os::Path& path, bool v4, BatchList& list) {
  std::error_code error;
  // A folder gives no system error here, so it is reported as a missing file.
  if (!std::filesystem::is_regular_file(path, error))
    return error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
  os::IniFile file;
  if (const std::error_code read = file.Load(path)) return read;
  bool cut = false;
  const int count = BatchListRowCount(file, path, cut);
  if (cut) ++list.skipped;
  std::set<os::Path> taken;
  // Inputs already in `list` count as taken, so a second list read into it does not repeat them.
  for (const BatchRow& row : list.rows) taken.insert(row.input);
  for (int i = 1; i <= count; ++i) {
    const os::Path input = file.Get("Input File List", Key(i), "");
    if (input.empty() || !std::filesystem::exists(input, error)) {
      ++list.skipped;
      continue;
    }
    if (!taken.insert(input).second) {
      ++list.repeated;
      continue;
    }
    // Unmarked rows are left out without being counted as skipped.
    if (v4 && file.Get("CAT4File Flag", Key(i), "") != "1") continue;
    BatchRow row{.input = input, .output = file.Get("Output File List", Key(i), "")};
    if (v4) {
      row.models = file.Get("Model Number", Key(i), "0");
      // WriteBatchList writes "0" for a row without models; it becomes empty again here.
      if (row.models == "0") row.models.clear();
    }
    list.rows.push_back(std::move(row));
  }
  return {};
}

std::error_code WriteBatchList(const os::Path& path, const std::vector<BatchRow>& rows, bool v4) {
  os::IniFile file;
  file.Set("File Count", "Count", std::to_string(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    file.Set("Input File List", Key(i + 1), rows[i].input.native());
    if (v4) {
      file.Set("Model Number", Key(i + 1), rows[i].models.empty() ? "0" : rows[i].models);
      // Without this mark ReadBatchList would drop the row when it reads with `v4`.
      file.Set("CAT4File Flag", Key(i + 1), "1");
    }
    file.Set("Output File List", Key(i + 1), rows[i].output.native());
  }
  return file.Save(path);
}

}  // namespace quilmora::addin_v5
