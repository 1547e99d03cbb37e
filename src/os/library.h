// library.h: a shared library loaded at run time, with its symbols kept local.
#pragma once
#include <memory>
#include <string>

#include "os/paths.h"

namespace quilmora::os {

// Where the library called `name` ("Ambrisk") lies in `folder`.
Path LibraryPath(std::string_view name, const Path& folder = InstallationFolder());

class Library {
 public:
  Library() = default;
  // Loads exactly this file; no search path is consulted.
  explicit Library(const Path& path);
  // The program itself, for a library that is built into it: finds what the program exports.
  static Library Program();

  explicit operator bool() const { return handle_ != nullptr; }
  // Why loading failed.
  const std::string& GetError() const { return error_; }

  // Null if the library is not loaded or has no such function.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindSymbol(name));
  }

 private:
  struct Unload {
    void operator()(void* handle) const;
  };

  void* FindSymbol(const char* name) const;

  std::unique_ptr<void, Unload> handle_;
  std::string error_;
};

}  // namespace quilmora::os

// Finds a function of a public header in `library`, with the type that the header declares.
#define QUILMORA_FIND(library, function) (library).Find<decltype(function)>(#function)
