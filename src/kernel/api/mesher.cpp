// mesher.cpp: Open CASCADE is loaded, with the mesher, only when a body is first meshed; linked
// into the kernel it made every start of every program load and relocate ten of its libraries.
#include <dlfcn.h>

#include <filesystem>

#include "kernel/geometry/facets.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// From beside the kernel's own library, wherever that lies; the handle is kept to the end.
FacetBodyFunction* LoadMesher(std::string& error) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LoadMesher), &info) == 0 || info.dli_fname == nullptr) {
    error = "the kernel's own library is not known";
    return nullptr;
  }
  std::error_code ignored;
  std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ignored);
  if (self.empty()) self = info.dli_fname;
  void* library =
      dlopen((self.parent_path() / "libKernelMesher.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error = dlerror();
    return nullptr;
  }
  return reinterpret_cast<FacetBodyFunction*>(dlsym(library, kFacetBodyEntry));
}

}  // namespace

BodyFacets FacetBody(const Body& body, double chord, double angle) {
  static std::string error;
  static FacetBodyFunction* const facetBody = LoadMesher(error);
  if (facetBody == nullptr) Fail(PK_ERROR_system_error, "the mesher cannot be loaded. " + error);
  BodyFacets facets;
  facetBody(body, chord, angle, facets);
  return facets;
}

}  // namespace quilmora::kernel
