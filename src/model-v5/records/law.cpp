// law.cpp: evaluates laws with their derivatives, and bounds them.
#include "model-v5/records/law.h"

#include <span>

#include "common/overloaded.h"
#include "model-v5/records/jets.h"

namespace quilmora::v5 {
namespace {

LawValue EvaluatePolynomial(std::span<const double> coefficients, double t) {
  LawValue sum;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c)
    sum = {sum.value * t + *c, sum.d1 * t + sum.value, sum.d2 * t + 2 * sum.d1};
  return sum;
}

LawValue Atan(const LawValue& x) {
  const double slope = 1 / (1 + x.value * x.value);
  return Compose({std::atan(x.value), slope, -2 * x.value * slope * slope}, x);
}

}  // namespace

LawValue C5LawEval(const C5Law& law, double t) {
  // Terms this light are never evaluated: they may be undefined at t.
  constexpr double kMinWeight = 1e-10;
  return std::visit(
      Overloaded{
          [t](const PolynomialLaw& f) { return EvaluatePolynomial(f.coefficients, t); },
          [t](const CosineLaw& f) {
            return Cos({f.rate * t - f.phase, f.rate}) * f.amplitude + LawValue{f.offset};
          },
          [t](const AtanCosLaw& f) {
            return Atan(Cos({f.rate * t + f.phase, f.rate}) * f.amplitude) * f.scale +
                   LawValue{f.offset};
          },
          [t](const QuotientLaw& f) {
            return C5LawEval(f.parts[0], t) * Reciprocal(C5LawEval(f.parts[1], t));
          },
          [t](const SumLaw& f) {
            LawValue sum{f.constant};
            for (std::size_t i = 0; i < f.terms.size(); ++i)
              if (std::abs(f.weights[i]) > kMinWeight)
                sum = sum + C5LawEval(f.terms[i], t) * f.weights[i];
            return sum;
          },
          [t](const ComposedLaw& f) {
            const LawValue inner = C5LawEval(f.parts[1], t);
            return Compose(C5LawEval(f.parts[0], inner.value), inner);
          },
      },
      law.form);
}

Interval C5LawRange(const C5Law& law, Interval range) {
  // Sums and quotients have no closed form for their extremes, so all laws are searched alike.
  // An edge spans a turn or so of a cosine, which these steps resolve many times over.
  constexpr int kSteps = 64, kBisections = 30;
  Interval values = Interval::Empty();
  const auto isRising = [&](double t) {
    const LawValue at = C5LawEval(law, t);
    values.Add(at.value);
    return at.d1 > 0;
  };
  bool wasRising = isRising(range.low);
  for (int step = 1; step <= kSteps; ++step) {
    Interval turn{range.At((step - 1.0) / kSteps), range.At(1.0 * step / kSteps)};
    if (isRising(turn.high) == wasRising) continue;
    for (int i = 0; i < kBisections; ++i) {
      const double middle = turn.Middle();
      (isRising(middle) == wasRising ? turn.low : turn.high) = middle;
    }
    wasRising = !wasRising;
  }
  return values;
}

LawValue C5GeomLawEvaluate(const LawSplineRecord& law, double t) {
  const SpanParameter at = law.breaks.FindSpan(t);
  return EvaluatePolynomial(law.pieces[at.span - 1], at.local);
}

}  // namespace quilmora::v5
