// part_prefetch.h: opens a product's parts on a thread of their own, a few ahead of the walk.
//
// Opening reads only the part's own file and document, so it can go on while the kernel builds
// the part before; each part is still translated when the walk comes to it, so every output is
// the one a serial walk gives.
#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "reader-v5/run/open_step.h"

namespace quilmora::reader {

class PartPrefetch {
 public:
  // `paths` in the order the walk is expected to open them; at most `ahead` wait to be taken.
  PartPrefetch(const v5::C5OpenOptions& options, std::vector<std::string> paths, std::size_t ahead);
  ~PartPrefetch();
  PartPrefetch(const PartPrefetch&) = delete;
  PartPrefetch& operator=(const PartPrefetch&) = delete;

  // The part at `path`: the one opened ahead if the walk is where it was expected, else opened
  // here. An exception from opening it is thrown here.
  ProbedPart Open(const std::string& path);
  // Closes a part that the walk is done with on the thread, while the walk goes on.
  void Close(OpenedPart part);

 private:
  struct Slot {
    std::optional<ProbedPart> part;
    std::exception_ptr error;
    bool isDone = false;
  };

  void Work();
  // Drops the slots before `next`, which the walk will not take.
  void Pass(std::size_t next);

  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  const v5::C5OpenOptions options_;
  const std::vector<std::string> paths_;
  const std::size_t ahead_;
  std::vector<Slot> slots_;
  std::vector<OpenedPart> closing_;
  std::size_t next_ = 0;                      // The first slot not yet taken or passed over.
  std::size_t working_ = kNone;               // The slot that the thread is opening.
  std::atomic<std::size_t> awaited_ = kNone;  // The slot that the walk waits for.
  bool isStopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;  // Last, so that it starts once the rest is made.
};

}  // namespace quilmora::reader
