// geometry.cpp: a geometry stream, its record table, and the walk over all of its entities, which
// evaluates each curve and surface as an exporter would.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "model-v5/entities/curve.h"
#include "model-v5/entities/part.h"
#include "model-v5/entities/surface.h"

namespace {

using namespace quilmora;
using namespace quilmora::v5;

// The derivatives that the fitting of the import asks for.
constexpr int kOrder = 2;

// The ends and the middle of a range, where they are numbers.
std::vector<double> Samples(const Interval& range) {
  std::vector<double> samples;
  for (const double t : {range.low, range.Middle(), range.high})
    if (std::isfinite(t)) samples.push_back(t);
  return samples;
}

struct Evaluator final : CC5ExportEntity {
  int Export() override {
    if (const auto* curve = dynamic_cast<const CC5Curve*>(GetEntity())) {
      for (const double t : Samples(curve->GetRange())) std::ignore = curve->Evaluate(t, kOrder);
    } else if (const auto* surface = dynamic_cast<const CC5Surface*>(GetEntity())) {
      const UvBox limits = surface->GetLimits();
      for (const double u : Samples(limits.u))
        for (const double v : Samples(limits.v)) std::ignore = surface->Evaluate({u, v}, kOrder);
    }
    return kExported;
  }
};

struct EvaluatorCreator final : CC5ExportEntityCreator {
  std::unique_ptr<CC5ExportEntity> CreateExporter(int) override {
    return std::make_unique<Evaluator>();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CC5Part part;
  const C5GeomContext& geometry = part.GetContext();
  if (part.GetContext().Read({data, size}) != GeometryStatus::kOk) return 0;
  for (int index = 0; index < geometry.GetRecordCount(); ++index) {
    std::ignore = geometry.GetDecodeError(index);
    std::ignore = geometry.ResolveReparamChain(index);
    std::ignore = geometry.GetOwnerBodyId(index);
    std::ignore = geometry.IsSpiral(index);
  }
  EvaluatorCreator creator;
  part.SetEntityCreator(&creator);
  part.SetVisibilityFilter(VisibilityFilter::kAll);
  std::ignore = part.Export();
  return 0;
}
