// cgr.cpp: a display mesh, as a part's container or a file of its own.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz_input.h"
#include "model-v5/cgr/cgr.h"

// Takes a release byte and a flags byte from the head of the input, parses the rest as a mesh,
// either directly or through the container reader, then asks for its bounds and indexes its faces
// if the mesh needs that.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5;
  quilmora::fuzz::FuzzInput input(data, size);
  const int release = input.Take();
  const std::uint8_t flags = input.Take();
  // Flags of 1 mean big-endian data in a container with the main layout; 5 also turns the main
  // layout off.
  const CgrSource source{
      .release = release,
      .order = flags & 1 ? quilmora::ByteOrder::kBig : quilmora::ByteOrder::kLittle,
      .standalone = (flags & 2) != 0,
      .mainLayout = (flags & 4) == 0};
  std::unique_ptr<CC5Cgr> cgr;
  if (source.standalone)
    cgr = std::make_unique<CC5Cgr>(input.Rest(), source);
  else
    cgr = C5ReadCgrContainer(input.Rest(), source);
  if (cgr == nullptr) return 0;
  std::ignore = cgr->GetBoundingSphere();
  std::ignore = cgr->GetBox();
  if (cgr->NeedsFaceIndex()) cgr->IndexPartFaces({}, {});
  return 0;
}
