// face_tracer.h: reads a part's faces ahead of its walk, on a thread of their own.
//
// The walk makes the faces' sheets in the kernel one at a time; what of each sheet needs no
// kernel is read meanwhile for the faces after it. A face that the thread has not finished when
// the walk comes to it is worked out by the walk, as it would be without the thread, so the
// walk never waits and every sheet is the one a serial walk makes.
#pragma once
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "reader-v5/geometry/face_trimming.h"

namespace quilmora::reader {

class FaceTracer {
 public:
  // Collects the faces of the skins that `visibility` lets through, and starts the thread. The
  // calling thread must be the walk's, and the part must stay until this is gone.
  FaceTracer(v5::CC5Part& part, v5::VisibilityFilter visibility);
  ~FaceTracer();
  FaceTracer(const FaceTracer&) = delete;
  FaceTracer& operator=(const FaceTracer&) = delete;

  // The records of a skin's faces by their place; null if its faces are not read here.
  const std::vector<int>* FindSkin(int skin) const;
  // What was read of the face at `position` of `skin`, if the thread has finished it; once.
  std::optional<FaceTraces> Take(int skin, int position);
  // The walk has passed the group with this index: the thread leaves its faces, and is done
  // with them when this returns, so that the group's records may go.
  void PassGroup(int group);

 private:
  enum State : int { kWaiting, kTracing, kDone, kPassed };
  struct Slot {
    std::atomic<int> state = kWaiting;
    std::optional<FaceTraces> traces;
  };

  void Work();
  // Decodes the records of the faces up to `end`, on the walk's thread.
  void DecodeUpTo(std::size_t end);
  // The walk has settled the places before `end`; the thread may read further ahead.
  void Advance(std::size_t end);
  void Notify();

  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  v5::CC5Part& part_;
  SkinFaces faces_;
  std::map<int, std::size_t> firstOfSkin_;     // By the skin's record, its first place.
  std::unique_ptr<Slot[]> slots_;              // By place.
  std::vector<bool> decoded_;                  // By record; the walk's thread alone.
  std::size_t passed_ = 0;                     // Places before it were taken or passed; the walk's.
  std::atomic<std::size_t> decodedBelow_ = 0;  // Every record of the places before it is decoded.
  std::atomic<std::size_t> working_ = kNone;   // The place that the thread reads.
  std::size_t groupEnd_ = 0;                   // The first place of a group not yet passed.
  std::atomic<int> waiters_ = 0;               // Of the thread and the walk, on `changed_`.
  std::atomic<bool> isStopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;  // Last, so that it starts once the rest is made.
};

}  // namespace quilmora::reader
