// paths.cpp: both separators, since a transmit file written on Windows names its paths with "\".
#include "writer-v5/translator/paths.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quilmora::writer {
namespace {

// Cuts paths at the last separator of either kind, finds absolute paths by way of the working
// folder, and checks the indexes of CUtPtrVector. The working folder belongs to the whole process,
// so relative paths used elsewhere during AbsolutePath resolve differently.
constexpr const char* kSeparators = "\\/";

std::size_t LastSeparator(const std::string& path) { return path.find_last_of(kSeparators); }

// Returns the slot itself, so that callers can assign through it.
void*& Checked(std::vector<void*>& pointers, std::size_t index, const char* what) {
  if (index >= pointers.size()) {
    std::printf("Out of range in %s\n", what);
    throw std::out_of_range(what);
  }
  return pointers[index];
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  const std::size_t last = LastSeparator(path);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FolderOf(const std::string& path) {
  const std::size_t last = LastSeparator(path);
  return last == std::string::npos ? path : path.substr(0, last);
}

std::string BaseNameOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  // The folder is gone by now, so a dot in its name cuts nothing: v1.2/gear.x_t gives gear.
  return name.substr(0, name.find('.'));
}

bool ChangeToFolderOf(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) return true;
  // On Windows a bare "D:" means the current folder of that drive, not its root.
  if (folder.back() == ':') folder += '\\';
  std::error_code error;
  std::filesystem::current_path(folder, error);
  return !error;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path saved = std::filesystem::current_path(error);
  // The result is not needed: for a bare gear.x_t the folder stays as it was, say /work, which
  // gives /work/gear.x_t.
  ChangeToFolderOf(path);
  const std::string folder = std::filesystem::current_path(error).string();
  std::string result = path;
  if (!folder.empty()) {
    // A root such as "D:\" already ends in a separator and gets no second one.
    const bool ends = folder.find_last_of(kSeparators) == folder.size() - 1;
    result = folder + (ends ? "" : "/") + FileNameOf(path);
  }
  if (!saved.empty()) std::filesystem::current_path(saved, error);
  return result;
}

void*& CUtPtrVector::operator[](std::size_t index) {
  return Checked(pointers_, index, "void*& CUtPtrVector::operator[]");
}

void*& CUtPtrVector::operator()(std::size_t index) {
  return Checked(pointers_, index, "void*& CUtPtrVector::operator()");
}

void* CUtPtrVector::operator()(std::size_t index) const {
  if (index >= pointers_.size()) {
    std::printf("Out of range in void* CUtPtrVector::operator() const\n");
    throw std::out_of_range("CUtPtrVector");
  }
  return pointers_[index];
}

}  // namespace quilmora::writer
