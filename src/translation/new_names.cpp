// new_names.cpp: chooses and holds the new names of a run.
#include "translation/new_names.h"

#include "common/text.h"

namespace quilmora::translation {

NewNames::NewNames(ExistingFiles rule, std::function<bool(const os::Path&)> isOwn)
    : rule_(rule), isOwn_(std::move(isOwn)) {}

NewNames::~NewNames() = default;

void NewNames::Promise(const os::Path& path) {
  promised_.insert(ToLower(path.lexically_normal().native()));
}

void NewNames::ListBefore(const os::Path& folder) {
  if (!listed_.insert(folder).second) return;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error))
    earlier_.insert((folder / entry->path().filename()).native());
}

bool NewNames::WasThereBefore(const os::Path& path) {
  // What was there before the run: a file that appears meanwhile is another run's, beside which
  // this one numbers its own.
  ListBefore(path.parent_path());
  return earlier_.contains(path.native());
}

NewName NewNames::Take(const std::function<os::Path(int)>& candidate, int& next) {
  while (true) {
    const os::Path path = candidate(next++);
    if (!promised_.insert(ToLower(path.lexically_normal().native())).second) continue;
    // Held, so that a run beside this one cannot take the same name between a check and the
    // write.
    auto reservation = std::make_unique<os::NameReservation>();
    const std::error_code error = reservation->Take(path);
    if (!error) {
      reservations_.push_back(std::move(reservation));
      return {path, {}};
    }
    if (error == std::errc::device_or_resource_busy) continue;
    if (error != std::errc::file_exists) return {path, error};
    // A file of an earlier run, not of this process: so that a second run gives the same files,
    // it is replaced or the run refused.
    if (!WasThereBefore(path) || (isOwn_ && isOwn_(path))) continue;
    if (rule_ == ExistingFiles::kReplaced) return {path, {}};
    if (rule_ == ExistingFiles::kRefused) return {path, error};
  }
}

}  // namespace quilmora::translation
