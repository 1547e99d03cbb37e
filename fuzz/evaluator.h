// evaluator.h: an exporter for every entity, which evaluates each curve and surface at the ends
// and middle of its range, as an import would.
#pragma once
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "model-v5/entities/curve.h"
#include "model-v5/entities/surface.h"

namespace quilmora::fuzz {

using namespace quilmora::v5;

// The derivatives that the fitting of the import asks for.
constexpr int kOrder = 2;

// The ends and the middle of a range, where they are numbers.
inline std::vector<double> Samples(const Interval& range) {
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

// Hands an Evaluator to every entity of a walk.
struct EvaluatorCreator final : CC5ExportEntityCreator {
  std::unique_ptr<CC5ExportEntity> CreateExporter(int) override {
    return std::make_unique<Evaluator>();
  }
};

}  // namespace quilmora::fuzz
