// locate.cpp: the places where a linked document may be, and the check that it is the right one.
#include "model-v5/container/locate.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/text.h"
#include "model-v5/container/file.h"

namespace quilmora::v5 {
namespace {

// The folders alone, outermost first, without the file name; empty if the stored path names no
// folder.
std::vector<std::string> StoredFolders(std::string_view stored) {
  const os::Path folder = os::FromStoredPath(stored).parent_path();
  return {folder.begin(), folder.end()};
}

std::vector<os::Path>& SearchFolders() {
  // One list serves the whole process, so a change reaches the later searches of every locator.
  static std::vector<os::Path> folders;
  return folders;
}

bool HasIdentity(std::string_view path) {
  return EndsWithIgnoringCase(path, ".CATPart") || EndsWithIgnoringCase(path, ".CATProduct");
}

}  // namespace

void C5SetSearchFolders(std::vector<os::Path> folders) { SearchFolders() = std::move(folders); }

std::optional<os::Path> C5RelocatePath(std::string_view referrer, std::string_view stored,
                                       const os::Path& folder) {
  const std::vector<std::string> from = StoredFolders(referrer), to = StoredFolders(stored);
  // Folders common to both paths drop out. With a/b/c for the referrer and a/d/e for the stored
  // path, `up` is left at b and `down` at d, which gives folder/../../d/e and then the file name.
  auto [up, down] = std::ranges::mismatch(from, to, EqualsIgnoringCase);
  if (up == from.begin()) return std::nullopt;
  os::Path path = folder;
  for (; up != from.end(); ++up) path /= "..";
  for (; down != to.end(); ++down) path /= *down;
  return (path / os::StoredFileName(stored)).lexically_normal();
}

LocatedDocument DocumentLocator::LocateDocument(const CC5DocPropStruct& link,
                                                std::string_view referrer, const os::Path& folder) {
  const std::string name(os::StoredFileName(link.storedPath));
  LocatedDocument result{link.storedPath};
  if (name.empty()) return result;
  const DocumentKey key{link.id.value_or(ContainerId()), name};

  struct Place {
    os::Path path;
    std::string where;
  };
  // In order of preference: the first acceptable file ends the search, so moving an entry changes
  // which copy wins.
  std::vector<Place> places;
  // A path that is not absolute here would depend on the working folder.
  if (const os::Path stored = os::FromStoredPath(link.storedPath); stored.is_absolute())
    places.push_back({stored, ""});
  else
    places.push_back({folder / stored, ""});
  // Projects are copied whole to other machines, so the stored folders nearest the file are
  // looked for near the product, as far as a few folders up.
  constexpr int kLevelsUp = 4, kFoldersKept = 3;
  const std::vector<std::string> stored = StoredFolders(link.storedPath);
  os::Path above = folder;
  // Stored folders w/x/y/z and the folder /p/q give /p/q/x/y/z, /p/q/y/z and /p/q/z, then the same
  // three endings under /p, and so on.
  for (int up = 0; up <= kLevelsUp; ++up, above = above.parent_path()) {
    const int most = std::min<int>(kFoldersKept, static_cast<int>(stored.size()));
    for (int kept = most; kept >= 1; --kept) {
      os::Path path = above;
      for (auto part = stored.end() - kept; part != stored.end(); ++part) path /= *part;
      // The climb can come back to `folder` itself: from /p/q, one level up and a recorded folder
      // q make /p/q again, so the relative path is ".".
      const os::Path relative = path.lexically_relative(folder);
      places.push_back({path / name, relative == "." ? "beside the product"
                                                     : fmt::format("in {} by its recorded folders",
                                                                   relative.native())});
    }
    // The root is its own parent; without this stop its places would be listed again.
    if (above == above.parent_path()) break;
  }
  places.push_back({folder / name, "beside the product"});
  if (const auto moved = C5RelocatePath(referrer, link.storedPath, folder))
    places.push_back({*moved, "where the product's recorded path puts it"});
  for (const os::Path& searched : SearchFolders())
    places.push_back({searched / name, fmt::format("in {}", searched.native())});
  if (const auto seen = documentsById_.find(key); seen != documentsById_.end())
    places.push_back({seen->second, "where another link found it"});

  for (const Place& place : places) {
    const std::optional<os::Path> found = os::FindExisting(place.path.native(), &listed_);
    if (!found) continue;
    // Only parts and products have their ids compared; another kind of file, or a link without an
    // id, is accepted by name alone.
    if (!link.id || !HasIdentity(name) || HasContainerId(*found, *link.id)) {
      if (link.id) documentsById_.try_emplace(key, *found);
      return {*found, LinkState::kFound, place.where};
    }
    // The first file with the wrong id is kept as the answer while the search goes on, as a later
    // place may still hold the right one.
    if (result.state == LinkState::kMissing) result = {*found, LinkState::kOtherDocument, {}};
  }
  // A wrong document counts as missed too, so that CanFindMore can tell when another link has
  // found the right one.
  missed_.push_back(key);
  return result;
}

bool DocumentLocator::CanFindMore() const {
  return std::ranges::any_of(missed_, [this](auto& key) { return documentsById_.contains(key); });
}

bool DocumentLocator::HasContainerId(const os::Path& path, const ContainerId& id) {
  // Even an empty list stays in the map, so a file without ids is not read again.
  const auto [known, isNew] = containerIds_.try_emplace(path);
  if (isNew) known->second = C5FileReadContainerIds(path);
  return std::ranges::count(known->second, id) > 0;
}

}  // namespace quilmora::v5
