// mesher.cpp: Open CASCADE is loaded, with the mesher and modeller, only when a body is first
// meshed or modelled; linked into the kernel it made every start of every program load and
// relocate ten of its libraries.
#include <dlfcn.h>

#include <filesystem>

#include "kernel/geometry/facets.h"
#include "kernel/modelling/modeller.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// From beside the kernel's own library, wherever that lies; the handle is kept to the end.
void* OpenLibrary(std::string& error) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OpenLibrary), &info) == 0 || info.dli_fname == nullptr) {
    error = "the kernel's own library is not known";
    return nullptr;
  }
  std::error_code ignored;
  std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ignored);
  if (self.empty()) self = info.dli_fname;
  void* library =
      dlopen((self.parent_path() / "libKernelMesher.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void* Entry(const char* name) {
  static std::string error;
  static void* const library = OpenLibrary(error);
  if (library == nullptr) Fail(PK_ERROR_system_error, "the mesher cannot be loaded. " + error);
  void* entry = dlsym(library, name);
  if (entry == nullptr) Fail(PK_ERROR_system_error, std::string("the mesher has no ") + name);
  return entry;
}

}  // namespace

BodyFacets FacetBody(const Body& body, double chord, double angle, BesideMeshing beside) {
  static FacetBodyFunction* const facetBody =
      reinterpret_cast<FacetBodyFunction*>(Entry(kFacetBodyEntry));
  BodyFacets facets;
  facetBody(body, chord, angle, beside, facets);
  return facets;
}

const ModellerCalls& Modeller() {
  static const ModellerCalls* const calls =
      reinterpret_cast<ModellerEntry*>(Entry(kModellerEntry))();
  return *calls;
}

}  // namespace quilmora::kernel
