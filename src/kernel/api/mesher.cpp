// mesher.cpp: Open CASCADE is loaded, with the mesher and modeller, only when a body is first
// meshed or modelled; linked into the kernel it made every start of every program load and
// relocate ten of its libraries. Bodies that our own code meshes never load it.
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/pool/thread_pool.h"
#include "kernel/geometry/facets.h"
#include "kernel/geometry/plain_mesh.h"
#include "kernel/modelling/modeller.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// The folder of the kernel's libraries: beside the kernel's own library, wherever that lies, or
// for a program that holds the kernel, its installation's library folder.
std::filesystem::path LibraryFolder(std::string& error) {
  Dl_info info{};
  link_map* module = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&LibraryFolder), &info, reinterpret_cast<void**>(&module),
              RTLD_DL_LINKMAP) == 0 ||
      module == nullptr) {
    error = "the kernel's own library is not known";
    return {};
  }
  std::error_code ignored;
  // The loader gives the program itself no name.
  if (module->l_name[0] == '\0')
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().parent_path() /
           "lib" / "quilmora";
  std::filesystem::path self = std::filesystem::canonical(module->l_name, ignored);
  if (self.empty()) self = module->l_name;
  return self.parent_path();
}

// The handle is kept to the end.
void* OpenLibrary(std::string& error) {
  const std::filesystem::path folder = LibraryFolder(error);
  if (folder.empty()) return nullptr;
  void* library = dlopen((folder / "libKernelMesher.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void* Entry(const char* name) {
  // Never destroyed, since a load ahead may still be writing it as the program ends.
  static std::string& error = *new std::string;
  static void* const library = OpenLibrary(error);
  if (library == nullptr) Fail(PK_ERROR_system_error, "the mesher cannot be loaded. " + error);
  void* entry = dlsym(library, name);
  if (entry == nullptr) Fail(PK_ERROR_system_error, std::string("the mesher has no ") + name);
  return entry;
}

FacetBodyFunction* FacetBodyEntry() {
  static FacetBodyFunction* const facetBody =
      reinterpret_cast<FacetBodyFunction*>(Entry(kFacetBodyEntry));
  return facetBody;
}

// Joined at the latest on exit, so that no load runs on while the statics go.
class Loader {
 public:
  ~Loader() { Join(); }

  void Start() {
    const std::scoped_lock hold(lock_);
    // On one CPU the first mesh loads it, as it would wait for the thread anyway.
    if (thread_.joinable() || QM_PoolWidth() == 1) return;
    try {
      thread_ = std::thread([] {
        try {
          FacetBodyEntry();
        } catch (...) {  // Reported again to the first caller that meshes.
        }
      });
    } catch (const std::system_error&) {  // No thread to be had: the first mesh loads it.
    }
  }

  void Join() {
    const std::scoped_lock hold(lock_);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex lock_;
  std::thread thread_;
};

Loader loader;

// Set once a body is prepared, so that settling never loads the mesher.
std::atomic<bool> prepared = false;
// Set once Open CASCADE's mesher is called, so that ending its children never loads it.
std::atomic<bool> meshed = false;

}  // namespace

void LoadMesherAhead() { loader.Start(); }

void LoadedMesher() { loader.Join(); }

void PrepareFacets(const Body& body) {
  if (MeshesPlainly(body)) return;
  static MakeShapeAheadFunction* const make =
      reinterpret_cast<MakeShapeAheadFunction*>(Entry(kMakeShapeAheadEntry));
  prepared = true;
  make(body);
}

void SettleFacetsAhead() {
  if (!prepared) return;
  static SettleShapesAheadFunction* const settle =
      reinterpret_cast<SettleShapesAheadFunction*>(Entry(kSettleShapesAheadEntry));
  settle();
}

void EndMeshingChildren() {
  if (!meshed) return;
  static EndMeshingChildrenFunction* const end =
      reinterpret_cast<EndMeshingChildrenFunction*>(Entry(kEndMeshingChildrenEntry));
  end();
}

BodyFacets FacetBody(const Body& body, double chord, double angle, BesideMeshing beside,
                     const KnownDomain& known) {
  if (MeshesPlainly(body))
    if (std::optional<BodyFacets> plain = MeshPlainly(body, chord, angle, known)) {
      if (beside.call != nullptr) beside.call(beside.context);
      return std::move(*plain);
    }
  BodyFacets facets;
  meshed = true;
  FacetBodyEntry()(body, chord, angle, beside, facets);
  return facets;
}

const ModellerCalls& Modeller() {
  static const ModellerCalls* const calls =
      reinterpret_cast<ModellerEntry*>(Entry(kModellerEntry))();
  return *calls;
}

}  // namespace quilmora::kernel
