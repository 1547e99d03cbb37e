// preview_triangles.cpp: a held list for each document, and a grid that merges what a preview
// could not tell apart.
#include "writer-v5/product/preview_triangles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_set>

#include "writer-v5/document/document.h"

namespace quilmora::writer {
namespace {

// What the held lists may keep of a run's memory, in triangles; past it, they are forgotten.
constexpr std::size_t kMostHeld = 1'000'000;
// The finest grid, in cells along the longest side: a preview is 130 pixels wide.
constexpr int kFinestCells = 1024;

using CellCorners = std::array<std::int32_t, 9>;

struct CellCornersHash {
  std::size_t operator()(const CellCorners& cells) const {
    std::size_t hash = 0;
    for (const std::int32_t cell : cells)
      hash = (hash ^ static_cast<std::uint32_t>(cell)) * 0x100000001B3ULL;
    return hash;
  }
};

using FileStamp = std::pair<std::uintmax_t, std::filesystem::file_time_type>;

std::optional<FileStamp> StampOf(const os::Path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return FileStamp{size, time};
}

// A list is kept under one mark, the id from KeepProductTriangles or the stamp from
// DocumentTriangles. `triangles` must not be null, as Keep reads its size.
struct Held {
  std::optional<Guid> id;
  std::optional<FileStamp> stamp;
  HeldTriangles triangles;
};

class HeldLists {
 public:
  HeldTriangles Find(const os::Path& key, const std::optional<Guid>& id,
                     const std::optional<FileStamp>& stamp) {
    const std::scoped_lock lock(mutex_);
    const auto found = lists_.find(key);
    if (found == lists_.end()) return nullptr;
    const Held& held = found->second;
    // Two absent marks would compare equal, so each test first asks that the caller has one.
    const bool same = (id && held.id == id) || (stamp && held.stamp == stamp);
    return same ? held.triangles : nullptr;
  }

  void Keep(const os::Path& key, Held held) {
    const std::scoped_lock lock(mutex_);
    // The old list's size is taken off first, so that count_ stays the sum of what is held and a
    // replacement is not counted twice.
    if (const auto found = lists_.find(key); found != lists_.end()) {
      count_ -= found->second.triangles->size();
      lists_.erase(found);
    }
    // With 900,000 held, a list of 200,000 empties the map and leaves count_ at 200,000. Lists
    // already handed out live on through their shared pointers.
    if (count_ + held.triangles->size() > kMostHeld) {
      lists_.clear();
      count_ = 0;
    }
    count_ += held.triangles->size();
    lists_.emplace(key, std::move(held));
  }

 private:
  std::mutex mutex_;
  std::map<os::Path, Held> lists_;
  std::size_t count_ = 0;
};

HeldLists& TheHeldLists() {
  static HeldLists lists;
  return lists;
}

os::Path KeyOf(const os::Path& path) { return std::filesystem::absolute(path).lexically_normal(); }

}  // namespace

std::vector<ShadedTriangle> Thinned(std::vector<ShadedTriangle> triangles, std::size_t most) {
  if (triangles.size() <= most) return triangles;
  Box3 box;
  for (const ShadedTriangle& triangle : triangles)
    for (const Vec3& corner : triangle.corners)
      if (IsFinite(corner)) box.Add(corner);
  const Vec3 extent = box.high - box.low;
  const double longest = box.IsEmpty() ? 0 : std::max({extent.x, extent.y, extent.z});
  // Either no corner is finite or all the finite ones share a point, so there is no area to draw.
  if (!(longest > 0)) return {};
  // Each pass starts again from the original triangles, with cells twice as large. At one cell all
  // corners coincide and nothing is kept, so the loop ends.
  for (int cells = kFinestCells;; cells /= 2) {
    const double size = longest / cells;
    std::vector<ShadedTriangle> kept;
    std::unordered_set<CellCorners, CellCornersHash> seen;
    for (const ShadedTriangle& triangle : triangles) {
      std::array<std::array<std::int32_t, 3>, 3> at{};
      bool usable = true;
      for (int i = 0; i < 3 && usable; ++i)
        for (int axis = 0; axis < 3 && usable; ++axis) {
          // With a longest side of 2048 the finest cells measure 2. A corner on the far side gives
          // 1024, which the clamp brings back to 1023, the last cell.
          const double cell = std::floor((triangle.corners[i][axis] - box.low[axis]) / size);
          usable = std::isfinite(cell);
          at[i][axis] = usable ? static_cast<std::int32_t>(std::clamp(cell, 0.0, cells - 1.0)) : 0;
        }
      // Corners in one cell leave no area; the same cells twice draw the same.
      if (!usable || at[0] == at[1] || at[1] == at[2] || at[2] == at[0]) continue;
      // Putting the smallest cell first makes a triangle equal to itself begun at another corner,
      // while keeping its turning sense, so one facing the other way stays.
      std::ranges::rotate(at, std::ranges::min_element(at));
      CellCorners key;
      for (int i = 0; i < 3; ++i) std::ranges::copy(at[i], key.begin() + 3 * i);
      if (!seen.insert(key).second) continue;
      ShadedTriangle& snapped = kept.emplace_back(triangle);
      for (int i = 0; i < 3; ++i)
        for (int axis = 0; axis < 3; ++axis)
          snapped.corners[i][axis] = box.low[axis] + (at[i][axis] + 0.5) * size;
    }
    if (kept.size() <= most || cells <= 1) return kept;
  }
}

HeldTriangles DocumentTriangles(const os::Path& path, const std::optional<Guid>& id,
                                const std::function<std::vector<ShadedTriangle>()>& read) {
  const os::Path key = KeyOf(path);
  const std::optional<FileStamp> stamp = StampOf(WhereDocumentLies(path));
  if (HeldTriangles held = TheHeldLists().Find(key, id, stamp)) return held;
  // No lock is held here, because reading a product comes back to this function for the documents
  // inside it, and the mutex cannot be taken twice by one thread. Two threads may therefore read
  // the same document, and the later Keep replaces the earlier.
  auto triangles = std::make_shared<const std::vector<ShadedTriangle>>(Thinned(read()));
  // What changes while it is read is read again next time.
  if (stamp && stamp == StampOf(WhereDocumentLies(path)))
    TheHeldLists().Keep(key, {std::nullopt, stamp, triangles});
  return triangles;
}

void KeepProductTriangles(const os::Path& path, const Guid& id, HeldTriangles triangles) {
  TheHeldLists().Keep(KeyOf(path), {id, std::nullopt, std::move(triangles)});
}

}  // namespace quilmora::writer
