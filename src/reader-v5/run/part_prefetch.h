// part_prefetch.h: opens a product's parts on threads of their own, a few ahead of the walk.
//
// Opening reads only the part's own file and document, so it can go on while the kernel builds
// the part before. A part may also be translated there, in a kernel session of its own, for the
// walk to take in its turn; the outputs are still those of a serial walk.
#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "reader-v5/run/open_step.h"

namespace quilmora::reader {

class PartPrefetch {
 public:
  // Translates an opened part, or gives null to leave it to the walk. Runs on the threads.
  using Build = std::function<std::shared_ptr<PartBuiltAhead>(OpenedPart&, const std::string&)>;

  // `paths` in the order the walk is expected to open them; at most `ahead` wait to be taken, and
  // `threads` open them side by side.
  PartPrefetch(const v5::C5OpenOptions& options, std::vector<std::string> paths, std::size_t ahead,
               std::size_t threads = 1, Build build = nullptr);
  ~PartPrefetch();
  PartPrefetch(const PartPrefetch&) = delete;
  PartPrefetch& operator=(const PartPrefetch&) = delete;

  // The part at `path`: the one opened ahead if the walk is where it was expected, else opened
  // here, and then not built. An exception from opening it is thrown here.
  ProbedPart Open(const std::string& path);
  // Closes a part that the walk is done with on a thread, while the walk goes on.
  void Close(OpenedPart part);

 private:
  struct Slot {
    std::optional<ProbedPart> part;
    std::exception_ptr error;
    bool isBegun = false;
    bool isDone = false;
  };

  void Work();
  // Opens the part of slot i, and builds it.
  Slot Fill(std::size_t i) const;
  // Drops the slots before `next`, which the walk will not take.
  void Pass(std::size_t next);

  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  const v5::C5OpenOptions options_;
  const std::vector<std::string> paths_;
  const std::size_t ahead_;
  const Build build_;
  std::vector<Slot> slots_;
  std::vector<OpenedPart> closing_;
  std::size_t next_ = 0;                      // The first slot not yet taken or passed over.
  std::size_t claimed_ = 0;                   // The first slot that no thread has begun.
  std::atomic<std::size_t> awaited_ = kNone;  // The slot that the walk waits for.
  bool isStopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;  // Last, so that they start once the rest is made.
};

}  // namespace quilmora::reader
