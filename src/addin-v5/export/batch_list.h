// batch_list.h: the .w2c file, a list of documents to export and where each goes.
#pragma once
#include <string>
#include <system_error>
#include <vector>

#include "os/paths.h"

namespace quilmora::addin_v5::exporting {

struct BatchRow {
  os::Path input;
  // Without its extension, which the run adds, in a numbered folder when its own exists; or, as
  // Modify chose it, the file itself, written there.
  os::Path output;
  bool operator==(const BatchRow&) const = default;
};

struct BatchListRead {
  bool found = false;             // The list file exists.
  bool skippedMissing = false;    // Some of its inputs do not, and were left out.
  std::vector<os::Path> missing;  // Those inputs, where the list names them.
};

// Appends the rows of the list whose inputs exist and are not in `rows` yet.
BatchListRead ReadBatchList(const os::Path& path, std::vector<BatchRow>& rows);
// Replaces any file of that name, so no row of an older list remains.
[[nodiscard]] std::error_code SaveBatchList(const os::Path& path,
                                            const std::vector<BatchRow>& rows);

}  // namespace quilmora::addin_v5::exporting
