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
  std::size_t i = 0;
  for (;;) {
    std::vector<OpenedPart> closing;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return isStopping_ || !closing_.empty() || (i < paths_.size() && i < next_ + ahead_);
      });
      if (isStopping_) return;
      closing.swap(closing_);
      if (closing.empty()) {
        // The walk went past it, or opened it itself.
        if (i < next_) {
          ++i;
          continue;
        }
        working_ = i;
      }
    }
    // Closed here, outside the lock.
    if (!closing.empty()) continue;
    Slot opened;
    try {
      opened.part = OpenPartFile(options_, paths_[i]);
      // What of the faces' sheets needs no kernel is read here too, while the part is this
      // thread's alone; on all threads once the walk waits for it.
      if (OpenedPart& part = opened.part->part; part.document) try {
          part.tracedAhead =
              TracePartSkins(*part.document, options_.visibility, [&] { return awaited_ == i; });
        } catch (...) {
          // The walk reads the faces itself, and meets the failure where it would have.
          part.tracedAhead.clear();
        }
    } catch (...) {
      opened.error = std::current_exception();
    }
    opened.isDone = true;
    {
      const std::lock_guard lock(mutex_);
      working_ = kNone;
      if (i >= next_) slots_[i] = std::move(opened);
    }
    changed_.notify_all();
    ++i;
  }
}

ProbedPart PartPrefetch::Open(const std::string& path) {
  std::unique_lock lock(mutex_);
  const auto found =
      std::find(paths_.begin() + static_cast<std::ptrdiff_t>(next_), paths_.end(), path);
  const auto index = static_cast<std::size_t>(found - paths_.begin());
  // A part that the thread has not begun is opened here, since waiting for it would be longer;
  // the thread goes on with the next.
  if (found == paths_.end() || (index != working_ && !slots_[index].isDone)) {
    if (found != paths_.end()) Pass(index + 1);
    lock.unlock();
    changed_.notify_all();
    return OpenPartFile(options_, path);
  }
  Pass(index);
  awaited_ = index;
  changed_.wait(lock, [&] { return slots_[index].isDone; });
  awaited_ = kNone;
  Slot taken = std::exchange(slots_[index], {});
  next_ = index + 1;
  lock.unlock();
  changed_.notify_all();
  if (taken.error) std::rethrow_exception(taken.error);
  return std::move(*taken.part);
}

void PartPrefetch::Close(OpenedPart part) {
  {
    const std::lock_guard lock(mutex_);
    closing_.push_back(std::move(part));
  }
  changed_.notify_all();
}

void PartPrefetch::Pass(std::size_t next) {
  // Parts passed over are dropped now rather than held to the end.
  for (std::size_t i = next_; i < next; ++i) slots_[i] = {};
  next_ = next;
}

}  // namespace quilmora::reader
