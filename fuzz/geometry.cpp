// geometry.cpp: a geometry stream, its record table, and the walk over all of its entities, which
// evaluates each curve and surface as an exporter would.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "evaluator.h"
#include "model-v5/entities/part_entities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5;
  CC5Part part;
  const C5GeomContext& geometry = part.GetContext();
  if (part.GetContext().Read({data, size}) != GeometryStatus::kOk) return 0;
  for (int index = 0; index < geometry.GetRecordCount(); ++index) {
    std::ignore = geometry.GetDecodeError(index);
    std::ignore = geometry.ResolveReparamChain(index);
    std::ignore = geometry.GetOwnerBodyId(index);
    std::ignore = geometry.IsSpiral(index);
  }
  quilmora::fuzz::EvaluatorCreator creator;
  part.SetEntityCreator(&creator);
  part.SetVisibilityFilter(VisibilityFilter::kAll);
  std::ignore = part.Export();
  return 0;
}
