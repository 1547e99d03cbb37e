// part_prefetch.cpp: one thread that opens parts in order and hands them over.
#include "reader-v5/run/part_prefetch.h"

#include <algorithm>
#include <utility>

namespace quilmora::reader {

PartPrefetch::PartPrefetch(const v5::C5OpenOptions& options, std::vector<std::string> paths,
                           std::size_t ahead)
    : options_(options),
      paths_(std::move(paths)),
      ahead_(std::max<std::size_t>(ahead, 1)),
      slots_(paths_.size()),
      thread_([this] { Work(); }) {}

PartPrefetch::~PartPrefetch() {
  {
    const std::lock_guard lock(mutex_);
    isStopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PartPrefetch::Work() {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return isStopping_ || i < next_ + ahead_; });
      if (isStopping_) return;
      // The walk went past it, or opened it itself.
      if (i < next_) continue;
    }
    Slot opened;
    try {
      opened.part = OpenPartFile(options_, paths_[i]);
    } catch (...) {
      opened.error = std::current_exception();
    }
    opened.isDone = true;
    {
      const std::lock_guard lock(mutex_);
      if (i >= next_) slots_[i] = std::move(opened);
    }
    changed_.notify_all();
  }
}

ProbedPart PartPrefetch::Open(const std::string& path) {
  std::unique_lock lock(mutex_);
  const auto found =
      std::find(paths_.begin() + static_cast<std::ptrdiff_t>(next_), paths_.end(), path);
  if (found == paths_.end()) {
    lock.unlock();
    return OpenPartFile(options_, path);
  }
  const auto index = static_cast<std::size_t>(found - paths_.begin());
  // Parts passed over are dropped now rather than held to the end.
  for (std::size_t i = next_; i < index; ++i) slots_[i] = {};
  next_ = index;
  changed_.notify_all();
  changed_.wait(lock, [&] { return slots_[index].isDone; });
  Slot taken = std::exchange(slots_[index], {});
  next_ = index + 1;
  lock.unlock();
  changed_.notify_all();
  if (taken.error) std::rethrow_exception(taken.error);
  return std::move(*taken.part);
}

}  // namespace quilmora::reader
