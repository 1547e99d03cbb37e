// batch_list.h: the ".c2w" file that keeps a list of documents to translate and their outputs.
#pragma once
#include <string>
#include <system_error>
#include <vector>

#include "os/paths.h"

namespace quilmora::addin_v5 {

struct BatchRow {
  os::Path input;
  // Folder and name, usually without extension.
  os::Path output;
  // CATIA V4 rows only: "1,2,3", or empty for none.
  std::string models;
};

struct BatchList {
  std::vector<BatchRow> rows;
  // Rows whose input file does not exist, which were left out.
  int skipped = 0;
  // Rows that repeat an earlier row's input, which were left out.
  int repeated = 0;
  std::vector<os::Path> missing;  // The inputs of those rows, where the list names them.
};

// Appends the rows of a list, less duplicates; with `v4`, only the rows marked as V4 input. Fails
// when the file cannot be read.
std::error_code ReadBatchList(const os::Path& path, bool v4, BatchList& list);
std::error_code WriteBatchList(const os::Path& path, const std::vector<BatchRow>& rows, bool v4);

}  // namespace quilmora::addin_v5
