// library.cpp: run-time loading through the dynamic linker.
#include "os/library.h"

#include <dlfcn.h>

namespace quilmora::os {

Path LibraryPath(std::string_view name, const Path& folder) {
  return folder / ("lib" + std::string(name) + ".so");
}

Library::Library(const Path& path)
    // Bound as they are first called: a run calls few of a library's imports, and the libraries
    // are linked with no undefined symbols, so none can be missing at a call.
    : handle_(dlopen(std::filesystem::absolute(path).c_str(), RTLD_LAZY | RTLD_LOCAL)) {
  if (!handle_) error_ = dlerror();
}

Library Library::Program() {
  Library program;
  program.handle_.reset(dlopen(nullptr, RTLD_LAZY));
  if (!program.handle_) program.error_ = dlerror();
  return program;
}

void* Library::FindSymbol(const char* name) const {
  return handle_ ? dlsym(handle_.get(), name) : nullptr;
}

void Library::Unload::operator()(void* handle) const { dlclose(handle); }

}  // namespace quilmora::os
