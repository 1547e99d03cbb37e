// geometry.cpp: a geometry stream, its record table and every record's values.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "model-v5/records/geom_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5;
  C5GeomContext geometry;
  if (geometry.Read({data, size}) != GeometryStatus::kOk) return 0;
  for (int index = 0; index < geometry.GetRecordCount(); ++index) {
    std::ignore = geometry.GetDecodeError(index);
    std::ignore = geometry.ResolveReparamChain(index);
    std::ignore = geometry.GetOwnerBodyId(index);
    std::ignore = geometry.IsSpiral(index);
  }
  return 0;
}
