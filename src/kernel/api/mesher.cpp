// mesher.cpp: Open CASCADE is loaded, with the mesher and modeller, only when a body is first
// meshed or modelled; linked into the kernel it made every start of every program load and
// relocate ten of its libraries.
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include <quilmora/kernel/output.h>

#include "kernel/api/guard.h"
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

// The library, opened once, by the first call that needs it or ahead of it on a thread of its
// own. All the loader touches is its own, and it waits for that thread before it goes.
class Loader {
 public:
  Loader() = default;
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  ~Loader() { EndAhead(); }

  void EndAhead() {
    const std::scoped_lock hold(lock_);
    if (ahead_.joinable()) ahead_.join();
  }

  void StartAhead() {
    const std::scoped_lock hold(lock_);
    if (started_) return;
    started_ = true;
    try {
      ahead_ = std::thread([this] { Library(); });
    } catch (const std::system_error&) {  // The first call opens it instead.
    }
  }

  // Null if it cannot be opened, and then why.
  void* Library() {
    std::call_once(opened_, [this] { library_ = OpenLibrary(error_); });
    return library_;
  }
  const std::string& Error() const { return error_; }

 private:
  std::mutex lock_;
  bool started_ = false;
  std::thread ahead_;
  std::once_flag opened_;
  void* library_ = nullptr;
  std::string error_;
};

Loader& TheLoader() {
  static Loader loader;
  return loader;
}

void* Entry(const char* name) {
  Loader& loader = TheLoader();
  void* const library = loader.Library();
  if (library == nullptr)
    Fail(PK_ERROR_system_error, "the mesher cannot be loaded. " + loader.Error());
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

void LoadMesherAhead() { TheLoader().StartAhead(); }
void EndLoadingAhead() { TheLoader().EndAhead(); }

}  // namespace quilmora::kernel

PK_ERROR_code_t PK_BODY_prepare_facets(void) {
  return quilmora::kernel::InSession(
      [](quilmora::kernel::Session&) { quilmora::kernel::LoadMesherAhead(); });
}
