// mesher.cpp: Open CASCADE is loaded, with the mesher, only when a body is first meshed; linked
// into the kernel it made every start of every program load and relocate ten of its libraries.
#include "kernel/geometry/facets.h"
#include "kernel/store/error.h"
#include "os/library.h"

namespace quilmora::kernel {

BodyFacets FacetBody(const Body& body, double chord, double angle) {
  static const os::Library library(os::LibraryPath("KernelMesher", os::ModuleFolder()));
  static FacetBodyFunction* const facetBody = library.Find<FacetBodyFunction>(kFacetBodyEntry);
  if (facetBody == nullptr)
    Fail(PK_ERROR_system_error, "the mesher cannot be loaded. " + library.GetError());
  BodyFacets facets;
  facetBody(body, chord, angle, facets);
  return facets;
}

}  // namespace quilmora::kernel
