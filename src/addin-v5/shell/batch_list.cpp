// batch_list.cpp: reads and writes the batch lists, and the import's and export's rows of them.
#include "addin-v5/shell/batch_list.h"

#include "addin-v5/export/batch_list.h"
#include "addin-v5/import/batch_list.h"
#include "addin-v5/shell/utilities.h"
#include "os/ini_file.h"

namespace quilmora::addin_v5 {
namespace {

// Keeps batch lists as ini files through one reader and one writer, which the import's and the
// export's functions share. Each side's reader first collects the inputs it already lists, so that
// the shared reader can drop repeats, then turns the rows it gets back into its own row type.
// Writing goes the other way: each side copies its rows into the shared type, and
// WriteBatchListFile fills an ini file in memory and saves it at the end. Sections run in
// parallel: the same key in each section belongs to the same row.
constexpr std::string_view kCountSection = "File Count";
constexpr std::string_view kInputs = "Input File List";
constexpr std::string_view kOutputs = "Output File List";
constexpr std::string_view kModels = "Model Number";
constexpr std::string_view kV4Flags = "CAT4File Flag";

// Rows count from 1.
std::string Key(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

// Adds to what `read` already holds and does not clear it. `taken` is the function's own copy, so
// the inputs it inserts do not reach the caller. Both failures return before `read` is touched.
std::error_code ReadBatchListFile(const os::Path& path, std::set<os::Path> taken,
                                  BatchListFile& read) {
  std::error_code error;
  // A directory exists without an error, so it needs the substitute code to count as a failure.
  if (!std::filesystem::is_regular_file(path, error))
    return error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
  os::IniFile file;
  if (const std::error_code loaded = file.Load(path)) return loaded;
  bool cut = false;
  const int count = BatchListRowCount(file, path, cut);
  // A cut count adds one to `skipped` without naming a path, so `skipped` can be larger than the
  // size of `missing`.
  if (cut) ++read.skipped;
  for (int i = 0; i < count; ++i) {
    const os::Path input = file.Get(kInputs, Key(i), "");
    // Existence is tested before repetition: an absent input listed twice counts as two skipped
    // rows, not as one skipped and one repeated.
    if (input.empty() || !std::filesystem::exists(input, error)) {
      ++read.skipped;
      if (!input.empty()) read.missing.push_back(input);
      continue;
    }
    // The insertion also records this input, so a later row of the same list that names it is a
    // repeat.
    if (!taken.insert(input).second) {
      ++read.repeated;
      continue;
    }
    BatchListRow row{.input = input,
                     .output = file.Get(kOutputs, Key(i), ""),
                     .v4 = file.Get(kV4Flags, Key(i), "") == "1",
                     .models = file.Get(kModels, Key(i), "0")};
    // The file says "0" where a row has no models; in memory that is an empty text, and the writer
    // turns it back.
    if (row.models == "0") row.models.clear();
    read.rows.push_back(std::move(row));
  }
  return {};
}

std::string SkippedInputsText(const std::vector<os::Path>& missing) {
  std::string text = "Input file(s) which does not exists are skipped.";
  for (const os::Path& input : missing) text += "\n  " + input.native();
  return text;
}

std::error_code WriteBatchListFile(const os::Path& path, const std::vector<BatchListRow>& rows,
                                   bool v4) {
  os::IniFile file;
  file.Set(kCountSection, "Count", std::to_string(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    file.Set(kInputs, Key(i), rows[i].input.native());
    if (v4) {
      file.Set(kModels, Key(i), rows[i].models.empty() ? "0" : rows[i].models);
      file.Set(kV4Flags, Key(i), "1");
    }
    file.Set(kOutputs, Key(i), rows[i].output.native());
  }
  return file.Save(path);
}

// ---- The import's rows ---------------------------------------------------------------------

std::error_code ReadBatchList(const os::Path& path, bool v4, BatchList& list) {
  std::set<os::Path> taken;
  for (const BatchRow& row : list.rows) taken.insert(row.input);
  BatchListFile read;
  if (const std::error_code error = ReadBatchListFile(path, std::move(taken), read)) return error;
  list.skipped += read.skipped;
  list.repeated += read.repeated;
  list.missing.insert(list.missing.end(), read.missing.begin(), read.missing.end());
  for (BatchListRow& row : read.rows) {
    // A V4 import takes the marked rows alone, and the others are left out without being counted.
    // Any other import takes marked rows too, but with empty models.
    if (v4 && !row.v4) continue;
    list.rows.push_back({.input = std::move(row.input),
                         .output = std::move(row.output),
                         .models = v4 ? std::move(row.models) : std::string()});
  }
  return {};
}

std::error_code WriteBatchList(const os::Path& path, const std::vector<BatchRow>& rows, bool v4) {
  std::vector<BatchListRow> written;
  for (const BatchRow& row : rows)
    written.push_back({.input = row.input, .output = row.output, .models = row.models});
  return WriteBatchListFile(path, written, v4);
}

// ---- The export's rows ---------------------------------------------------------------------

namespace exporting {

BatchListRead ReadBatchList(const os::Path& path, std::vector<BatchRow>& rows) {
  BatchListRead result;
  std::set<os::Path> taken;
  for (const BatchRow& row : rows) taken.insert(row.input);
  BatchListFile read;
  // The export learns just that the list was not read: the error code is dropped, `found` stays as
  // it was and `rows` is unchanged.
  if (ReadBatchListFile(path, std::move(taken), read)) return result;
  result.found = true;
  result.skippedMissing = read.skipped > 0;
  result.missing = std::move(read.missing);
  for (BatchListRow& row : read.rows) rows.push_back({std::move(row.input), std::move(row.output)});
  return result;
}

// Passing false leaves out the model and V4 flag sections.
std::error_code SaveBatchList(const os::Path& path, const std::vector<BatchRow>& rows) {
  std::vector<BatchListRow> written;
  for (const BatchRow& row : rows) written.push_back({.input = row.input, .output = row.output});
  return WriteBatchListFile(path, written, false);
}

}  // namespace exporting
}  // namespace quilmora::addin_v5
