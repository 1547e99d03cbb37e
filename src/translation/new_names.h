// new_names.h: the names under which one run adds documents to folders, so that a second run of
// the same translation gives the same files or none, and runs side by side never share one.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "os/files.h"

namespace quilmora::translation {

// What becomes of a file that was in the folder before the run: the run writes beside it under
// a number, refuses to run, or replaces it.
enum class ExistingFiles { kBeside, kRefused, kReplaced };

struct NewName {
  os::Path path;
  // file_exists for a file of an earlier run that was not to be replaced; else what stopped the
  // name from being held.
  std::error_code error;
};

class NewNames {
 public:
  // `isOwn` tells a file that this process wrote in an earlier translation, numbered beside
  // whatever the rule says.
  explicit NewNames(ExistingFiles rule, std::function<bool(const os::Path&)> isOwn = {});
  NewNames(const NewNames&) = delete;
  NewNames& operator=(const NewNames&) = delete;
  ~NewNames();

  // The first of candidate(next), candidate(next + 1)... that this run has not given and no other
  // run holds; `next` then follows it. The name is held until this object ends, with nothing
  // under it: the document takes it once it is whole.
  NewName Take(const std::function<os::Path(int)>& candidate, int& next);
  // A name that no later Take may give.
  void Promise(const os::Path& path);
  // Takes the files in `folder` now as those that were there before the run; a folder is
  // otherwise read at its first Take.
  void ListBefore(const os::Path& folder);

 private:
  bool WasThereBefore(const os::Path& path);

  ExistingFiles rule_;
  std::function<bool(const os::Path&)> isOwn_;
  std::unordered_set<std::string> promised_;  // In lower case, for the sake of Windows.
  std::set<os::Path> listed_;                 // The folders whose files were read.
  std::unordered_set<std::string> earlier_;   // Their files when first asked, by path.
  std::vector<std::unique_ptr<os::NameReservation>> reservations_;
};

}  // namespace quilmora::translation
