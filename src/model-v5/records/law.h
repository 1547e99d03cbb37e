// law.h: the functions of one variable that define equation curves and helices.
#pragma once
#include <array>
#include <variant>
#include <vector>

#include "model-v5/records/breakpoints.h"
#include "model-v5/records/evaluation.h"

namespace quilmora::v5 {

struct C5Law;

struct PolynomialLaw {
  std::vector<double> coefficients;  // In ascending powers.
};

// amplitude cos(rate t - phase) + offset
struct CosineLaw {
  double amplitude, phase, rate, offset;
};

// scale atan(amplitude cos(rate t + phase)) + offset
struct AtanCosLaw {
  double scale, amplitude, rate, phase, offset;
};

struct QuotientLaw {
  std::vector<C5Law> parts;  // The numerator, then the denominator.
};

struct SumLaw {
  std::vector<double> weights;
  double constant = 0;
  std::vector<C5Law> terms;
};

struct ComposedLaw {
  std::vector<C5Law> parts;  // The outer law, then the inner one.
};

struct C5Law {
  std::variant<PolynomialLaw, CosineLaw, AtanCosLaw, QuotientLaw, SumLaw, ComposedLaw> form;
};

// Not finite where a quotient divides by zero.
LawValue C5LawEval(const C5Law& law, double t);
// The smallest and largest value between two parameters.
Interval C5LawRange(const C5Law& law, Interval range);

// Linear and spiral laws: their values at the two ends of the curve that they drive.
struct EndValueLawRecord {
  Interval values;
};

struct LawSplineRecord {
  Breakpoints breaks;
  std::vector<std::array<double, 6>> pieces;  // In powers of the span's local parameter.
};

LawValue C5GeomLawEvaluate(const LawSplineRecord& law, double t);

}  // namespace quilmora::v5
