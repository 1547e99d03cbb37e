// part_prefetch.cpp: threads that open parts in order and hand them over.
#include "reader-v5/run/part_prefetch.h"

#include <algorithm>
#include <utility>

namespace quilmora::reader {

PartPrefetch::PartPrefetch(const v5::C5OpenOptions& options, std::vector<std::string> paths,
                           std::size_t ahead, std::size_t threads, Build build)
    : options_(options),
      paths_(std::move(paths)),
      ahead_(std::max<std::size_t>(ahead, 1)),
      build_(std::move(build)),
      slots_(paths_.size()) {
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(paths_.size(), 1));
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

PartPrefetch::~PartPrefetch() {
  {
    const std::lock_guard lock(mutex_);
    isStopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PartPrefetch::Work() {
  for (;;) {
    std::vector<OpenedPart> closing;
    std::size_t i = kNone;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        // The walk went past some, or opened them itself.
        claimed_ = std::max(claimed_, next_);
        return isStopping_ || !closing_.empty() ||
               (claimed_ < paths_.size() && claimed_ < next_ + ahead_);
      });
      if (isStopping_) return;
      closing.swap(closing_);
      if (closing.empty()) {
        i = claimed_++;
        slots_[i].isBegun = true;
      }
    }
    // Closed here, outside the lock.
    if (!closing.empty()) continue;
    Slot filled = Fill(i);
    {
      const std::lock_guard lock(mutex_);
      if (i >= next_) slots_[i] = std::move(filled);
    }
    changed_.notify_all();
  }
}

PartPrefetch::Slot PartPrefetch::Fill(std::size_t i) const {
  Slot filled{.isBegun = true, .isDone = true};
  try {
    filled.part = OpenPartFile(options_, paths_[i]);
    OpenedPart& part = filled.part->part;
    if (!part.document) return filled;
    // What of the faces' sheets needs no kernel is read here too, while the part is this
    // thread's alone; on all threads once the walk waits for it.
    try {
      part.tracedAhead =
          TracePartSkins(*part.document, options_.visibility, [&] { return awaited_ == i; });
    } catch (...) {
      // The walk reads the faces itself, and meets the failure where it would have.
      part.tracedAhead.clear();
      return filled;
    }
    if (build_) try {
        part.builtAhead = build_(part, paths_[i]);
      } catch (...) {
        // Likewise for the translation.
        part.builtAhead.reset();
      }
  } catch (...) {
    filled.error = std::current_exception();
  }
  return filled;
}

ProbedPart PartPrefetch::Open(const std::string& path) {
  std::unique_lock lock(mutex_);
  const auto found =
      std::find(paths_.begin() + static_cast<std::ptrdiff_t>(next_), paths_.end(), path);
  const auto index = static_cast<std::size_t>(found - paths_.begin());
  // A part that no thread has begun is opened here, since waiting for it would be longer; the
  // threads go on with the next.
  if (found == paths_.end() || !slots_[index].isBegun) {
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
