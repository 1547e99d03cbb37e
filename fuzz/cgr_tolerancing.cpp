// cgr_tolerancing.cpp: the tolerancing annotations of a .cgr document, and every walk of them.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz_input.h"
#include "model-v5/cgr/tolerancing.h"

// Reads a release byte and a byte order byte, parses the remaining bytes as a .cgr document's
// annotations, and calls the getters of each annotation and view with the results discarded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5;
  quilmora::fuzz::FuzzInput input(data, size);
  const int release = input.Take();
  // Only 0 means big-endian here, whereas the mesh target reads a set low bit as big-endian, so a
  // settings byte can't be carried from one target to the other.
  const quilmora::ByteOrder order =
      input.Take() == 0 ? quilmora::ByteOrder::kBig : quilmora::ByteOrder::kLittle;
  const CgrTolerancing result = ReadCgrTolerancing(input.Rest(), release, order);
  // Input without an annotation set ends here, since both loops below go through it.
  if (result.set == nullptr) return 0;
  for (int i = 0; i < result.set->GetAnnotationCount(); ++i) {
    const CC5CGRAnnotation& annotation = *result.set->GetAnnotation(i);
    std::ignore = annotation.GetShownText();
    std::ignore = annotation.GetGlobalMatrix();
    std::ignore = annotation.GetBoundingSphere();
    for (int p = 0; p < annotation.GetPrimitiveCount(); ++p)
      if (const CC5CGRGraphicPrimitive* primitive = annotation.GetPrimitive(p))
        std::ignore = primitive->GetColor();
    for (int l = 0; l < annotation.GetLeaderCount(); ++l) std::ignore = annotation.GetLeader(l);
  }
  for (int i = 0; i < result.set->GetViewCount(); ++i) {
    const CC5CGRViewPlane& view = *result.set->GetView(i);
    std::ignore = view.GetMatrices();
    std::ignore = view.GetFrame();
    for (int axis = 0; axis < 3; ++axis) {
      std::ignore = view.GetAxisLine(axis);
      std::ignore = view.GetAxisArrow(axis);
    }
  }
  return 0;
}
