// paths.h: the translator's own path helpers and pointer vector, for callers that hand it paths in
// either folder separator.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace quilmora::writer {

// "\" or "/" ends a folder.
std::string FileNameOf(const std::string& path);
std::string FolderOf(const std::string& path);
// The file name cut before its first ".": gear.rev2.x_t is gear.
std::string BaseNameOf(const std::string& path);
// Makes the path's folder the working one; true if there is none. A drive's folder ("D:") is its
// root.
bool ChangeToFolderOf(const std::string& path);
// The path from the root, as the working folder and the path's folder give it; the working folder
// is left as it was.
std::string AbsolutePath(const std::string& path);

// Pointers that it does not own, of a size fixed until resized. An index past the end is said on
// standard output, as callers rely on, and then refused.
class CUtPtrVector {
 public:
  explicit CUtPtrVector(std::size_t count = 0) : pointers_(count, nullptr) {}
  virtual ~CUtPtrVector() = default;

  void Assign(const CUtPtrVector& other) { pointers_ = other.pointers_; }
  void*& operator[](std::size_t index);
  void*& operator()(std::size_t index);
  void* operator()(std::size_t index) const;
  void Clear() { pointers_.clear(); }
  // Keeps the first pointers; new ones are null.
  void Resize(std::size_t count) { pointers_.resize(count, nullptr); }
  std::size_t Size() const { return pointers_.size(); }

 private:
  std::vector<void*> pointers_;
};

}  // namespace quilmora::writer
