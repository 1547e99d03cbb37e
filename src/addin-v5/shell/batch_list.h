// batch_list.h: the one format of the batch lists, ".c2w" for imports and ".w2c" for exports:
// a count, and for each row its input and output, and for V4 imports its models, under "File<n>".
#pragma once
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "os/paths.h"

namespace quilmora::addin_v5 {

struct BatchListRow {
  os::Path input;
  os::Path output;
  bool v4 = false;     // Marked as a CATIA V4 input.
  std::string models;  // V4 rows: "1,2,3", or empty for none.
};

struct BatchListFile {
  std::vector<BatchListRow> rows;
  int skipped = 0;   // Rows whose input is missing, and a count cut to the rows there are.
  int repeated = 0;  // Rows whose input is in `taken` or an earlier row.
  std::vector<os::Path> missing;  // The inputs named that do not exist.
};

// What a run says of the inputs of a list that do not exist: that they are skipped, and which.
std::string SkippedInputsText(const std::vector<os::Path>& missing);

// The rows of the list whose inputs exist and are not in `taken`. Fails when it cannot be read.
std::error_code ReadBatchListFile(const os::Path& path, std::set<os::Path> taken,
                                  BatchListFile& read);
// Replaces any file of that name; `v4` writes the V4 columns, marking every row.
std::error_code WriteBatchListFile(const os::Path& path, const std::vector<BatchListRow>& rows,
                                   bool v4);

}  // namespace quilmora::addin_v5
