// shapes_ahead.cpp: a body's shape made while the caller scans its other bodies, when most cores
// are idle, rather than beside every other body's once the meshes begin.
#include "kernel/mesher/shapes_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/pool/thread_pool.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// Each shape is made on up to eight threads of its own, so two at once leave cores for the scan.
constexpr std::size_t kMakers = 2;

class ShapesAhead {
 public:
  ShapesAhead() = default;
  ShapesAhead(const ShapesAhead&) = delete;
  ShapesAhead& operator=(const ShapesAhead&) = delete;

  // Joined at exit, so that no shape is being made while the statics go.
  ~ShapesAhead() {
    {
      const std::scoped_lock hold(lock_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& maker : makers_) maker.join();
  }

  void Add(const Body& body) {
    // On one CPU the mesh makes the shape: a maker would only take turns with the scan.
    if (QM_PoolWidth() == 1) return;
    {
      const std::scoped_lock hold(lock_);
      if (!entries_.try_emplace(&body).second) return;
      waiting_.push_back({&body, FacesOf(&body).size()});
      try {
        if (makers_.size() < kMakers) makers_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        if (makers_.empty()) {  // No thread to be had: the mesh makes the shape.
          Drop(&body);
          return;
        }
      }
    }
    changed_.notify_all();
  }

  std::optional<OcctShape> Take(const Body& body, const BodyImage& image) {
    std::unique_lock hold(lock_);
    auto found = entries_.find(&body);
    if (found == entries_.end()) return std::nullopt;
    if (found->second.state == State::kWaiting) {
      Drop(&body);
      return std::nullopt;
    }
    changed_.wait(hold, [&] {
      found = entries_.find(&body);
      return found == entries_.end() || found->second.state == State::kMade;
    });
    if (found == entries_.end()) return std::nullopt;
    Entry entry = std::move(found->second);
    entries_.erase(found);
    if (!entry.image || !(*entry.image == image)) return std::nullopt;
    return std::move(entry.shape);
  }

  void Settle() {
    std::unique_lock hold(lock_);
    while (!waiting_.empty()) Drop(waiting_.back().body);
    changed_.wait(hold, [&] { return busy_ == 0; });
    entries_.clear();
  }

 private:
  enum class State : std::uint8_t { kWaiting, kMaking, kMade };

  struct Entry {
    State state = State::kWaiting;
    std::optional<BodyImage> image;  // Empty if the shape could not be made.
    OcctShape shape;
  };

  struct Waiting {
    const Body* body;
    std::size_t faces;
  };

  // With the lock held.
  void Drop(const Body* body) {
    std::erase_if(waiting_, [&](const Waiting& waiting) { return waiting.body == body; });
    entries_.erase(body);
  }

  void Serve() {
    std::unique_lock hold(lock_);
    while (true) {
      changed_.wait(hold, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      // The body of most faces first, since its shape takes longest; the earliest of equals.
      const auto next = std::ranges::max_element(
          waiting_, [](const Waiting& a, const Waiting& b) { return a.faces < b.faces; });
      const Body* body = next->body;
      waiting_.erase(next);
      entries_.at(body).state = State::kMaking;
      ++busy_;
      hold.unlock();
      std::optional<BodyImage> image;
      OcctShape shape;
      try {
        image.emplace(*body);
        shape = ToOcctShape(*body);
      } catch (...) {  // Of either library: the mesh makes the shape again, and meets the error.
        image.reset();
      }
      hold.lock();
      Entry& entry = entries_.at(body);
      entry.state = State::kMade;
      entry.image = std::move(image);
      entry.shape = std::move(shape);
      --busy_;
      changed_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::unordered_map<const Body*, Entry> entries_;
  std::vector<Waiting> waiting_;
  std::vector<std::thread> makers_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
};

ShapesAhead shapesAhead;

}  // namespace

void MakeShapeAhead(const Body& body) { shapesAhead.Add(body); }

std::optional<OcctShape> TakeShapeAhead(const Body& body, const BodyImage& image) {
  return shapesAhead.Take(body, image);
}

void SettleShapesAhead() { shapesAhead.Settle(); }

}  // namespace quilmora::kernel
