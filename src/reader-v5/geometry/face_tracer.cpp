// face_tracer.cpp: one thread that reads faces in the walk's order, and a walk that never waits.
#include "reader-v5/geometry/face_tracer.h"

#include <algorithm>

#include "common/pool/thread_pool.h"
#include "model-v5/entities/part_entities.h"

namespace quilmora::reader {
namespace {

// Below this many faces the thread costs more wall time than it saves: with it, a part of 142 faces
// took 2 to 3 ms more of some 18, and parts of 36 to 57 faces more too. A face takes some 13 us of
// the walk; the thread's start, its own heap and the cores that it competes for cost more.
constexpr std::size_t kFewestFaces = 256;

// How far ahead of the walk the records are decoded, and so read: enough to keep the thread
// busy, few enough that the records of a walked group can still go before the rest are decoded.
constexpr std::size_t kAhead = 256;

}  // namespace

FaceTracer::FaceTracer(v5::CC5Part& part, v5::VisibilityFilter visibility) : part_(part) {
  faces_ = CollectSkinFaces(part, visibility);
  // On one CPU the thread would only take turns with the walk.
  if (faces_.places.size() < kFewestFaces || QM_PoolWidth() == 1) {
    faces_ = {};
    return;
  }
  slots_ = std::make_unique<Slot[]>(faces_.places.size());
  // The slots hold the traces here.
  for (auto& [record, skin] : faces_.traces) skin.traces = {};
  std::map<const SkinTraces*, int> records;
  for (const auto& [record, skin] : faces_.traces) records.emplace(&skin, record);
  for (std::size_t i = 0; i < faces_.places.size(); ++i)
    if (faces_.places[i].position == 0) firstOfSkin_.emplace(records.at(faces_.places[i].skin), i);
  Advance(0);
  thread_ = std::thread([this] { Work(); });
}

FaceTracer::~FaceTracer() {
  if (!thread_.joinable()) return;
  isStopping_ = true;
  Notify();
  thread_.join();
}

const std::vector<int>* FaceTracer::FindSkin(int skin) const {
  const auto found = faces_.traces.find(skin);
  return found == faces_.traces.end() ? nullptr : &found->second.faces;
}

std::optional<FaceTraces> FaceTracer::Take(int skin, int position) {
  const auto found = faces_.traces.find(skin);
  if (found == faces_.traces.end() || position < 0 || position >= std::ssize(found->second.faces))
    return std::nullopt;
  const std::size_t place = firstOfSkin_.at(skin) + static_cast<std::size_t>(position);
  Advance(place + 1);
  Slot& slot = slots_[place];
  for (int state = slot.state;;) {
    if (state == kPassed) return std::nullopt;
    if (state == kDone) {
      slot.state = kPassed;
      return std::exchange(slot.traces, std::nullopt);
    }
    // Not begun or not finished: the walk reads the face itself rather than wait.
    if (slot.state.compare_exchange_weak(state, kPassed)) return std::nullopt;
  }
}

void FaceTracer::PassGroup(int group) {
  const std::vector<SkinFaces::Place>& places = faces_.places;
  const std::size_t start = groupEnd_;
  while (groupEnd_ < places.size() && places[groupEnd_].group <= group) ++groupEnd_;
  if (start == groupEnd_) return;
  for (std::size_t i = start; i < groupEnd_; ++i) {
    int waiting = kWaiting;
    slots_[i].state.compare_exchange_strong(waiting, kPassed);
  }
  // The face that the thread may be reading is the one place it could still touch.
  const auto isClear = [&] {
    const std::size_t working = working_;
    return working == kNone || working >= groupEnd_;
  };
  if (!isClear()) {
    std::unique_lock lock(mutex_);
    ++waiters_;
    changed_.wait(lock, isClear);
    --waiters_;
  }
  for (std::size_t i = start; i < groupEnd_; ++i) slots_[i].traces.reset();
  Advance(groupEnd_);
}

void FaceTracer::Advance(std::size_t end) {
  passed_ = std::max(passed_, end);
  // In batches, so that the thread is woken once for many faces.
  const std::size_t size = faces_.places.size();
  if (decodedBelow_ >= size || passed_ + kAhead / 2 < decodedBelow_) return;
  DecodeUpTo(std::min(size, passed_ + kAhead));
}

void FaceTracer::DecodeUpTo(std::size_t end) {
  // Decoding on first use is not safe from two threads, so the walk decodes for the thread: the
  // thread then only reads records that are decoded, while the walk decodes others.
  for (std::size_t i = decodedBelow_; i < end; ++i) {
    const SkinFaces::Place& place = faces_.places[i];
    if (const int record = place.skin->faces[place.position]; record != v5::kNoValue)
      DecodeFaceRecords(part_.GetContext(), record, decoded_);
  }
  decodedBelow_ = end;
  if (waiters_ > 0) Notify();
}

void FaceTracer::Notify() {
  { const std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

void FaceTracer::Work() {
  for (std::size_t i = 0; i < faces_.places.size(); ++i) {
    if (decodedBelow_ <= i) {
      std::unique_lock lock(mutex_);
      ++waiters_;
      changed_.wait(lock, [&] { return isStopping_ || decodedBelow_ > i; });
      --waiters_;
    }
    if (isStopping_) return;
    // Marked before the face is claimed, so that a walk that passes the face sees it.
    working_ = i;
    Slot& slot = slots_[i];
    int state = kWaiting;
    SkinFaces::Place& place = faces_.places[i];
    if (place.face && slot.state.compare_exchange_strong(state, kTracing)) {
      try {
        slot.traces = TraceFace(*place.face);
      } catch (...) {
        // The walk reads the face itself, and meets the failure where it would have.
      }
      place.face.reset();
      state = kTracing;
      if (!slot.state.compare_exchange_strong(state, kDone)) slot.traces.reset();
    }
    working_ = kNone;
    if (waiters_ > 0) Notify();
  }
}

}  // namespace quilmora::reader
