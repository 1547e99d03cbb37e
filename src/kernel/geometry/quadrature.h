// quadrature.h: numerical integration of anything that can be added and scaled.
#pragma once
#include <array>
#include <span>

#include "common/vec.h"

namespace quilmora::kernel {

// Approximates integrals as weighted sums of samples. The rules are tabulated on -1 to 1 and
// mapped to an interval through its middle and half its length. One routine applies a chosen rule
// once; the other draws two estimates from the same seven samples and recurses into halves until
// the caller accepts them. Values need only addition, scaling by a double and a zero from empty
// braces.
struct QuadratureNode {
  double x;  // From -1 to 1.
  double weight;
};

// Exact for polynomials up to degree 3; n Gauss nodes reach degree 2n - 1.
inline constexpr std::array<QuadratureNode, 2> kGauss2{
    {{-0.5773502691896257, 1}, {0.5773502691896257, 1}}};
inline constexpr std::array<QuadratureNode, 3> kGauss3{
    {{-0.7745966692414834, 5.0 / 9}, {0, 8.0 / 9}, {0.7745966692414834, 5.0 / 9}}};
inline constexpr std::array<QuadratureNode, 5> kGauss5{{{-0.9061798459386640, 0.2369268850561891},
                                                        {-0.5384693101056831, 0.4786286704993665},
                                                        {0, 0.5688888888888889},
                                                        {0.5384693101056831, 0.4786286704993665},
                                                        {0.9061798459386640, 0.2369268850561891}}};
// Kronrod's extension of kGauss3, whose nodes are the odd ones here.
inline constexpr std::array<QuadratureNode, 7> kKronrod7{
    {{-0.9604912687080203, 0.1046562260264673},
     {-0.7745966692414834, 0.2684880898683334},
     {-0.4342437493468026, 0.4013974147759622},
     {0, 0.4509165386584741},
     {0.4342437493468026, 0.4013974147759622},
     {0.7745966692414834, 0.2684880898683334},
     {0.9604912687080203, 0.1046562260264673}}};

// `to` may lie below `from`.
template <class Function>
auto Integrate(std::span<const QuadratureNode> rule, double from, double to, Function&& function) {
  // When `to` is below `from`, `half` is negative and so is the result's sign: from 2 to 0 gives
  // middle 1, half -1.
  const double middle = (from + to) / 2, half = (to - from) / 2;
  decltype(function(from)) sum{};
  for (const QuadratureNode& node : rule)
    sum = sum + function(middle + half * node.x) * (node.weight * half);
  return sum;
}

// Halves the interval, at most `depth` times, until agree(fine, coarse) holds of two estimates.
template <class Function, class Agree>
auto IntegrateAdaptively(double from, double to, int depth, Function&& function, Agree&& agree)
    -> decltype(function(from)) {
  const double middle = (from + to) / 2, half = (to - from) / 2;
  decltype(function(from)) fine{}, coarse{};
  for (std::size_t i = 0; i < kKronrod7.size(); ++i) {
    const auto value = function(middle + half * kKronrod7[i].x);
    fine = fine + value * (kKronrod7[i].weight * half);
    // Indices 1, 3 and 5 pick Gauss nodes 0, 1 and 2, so the coarse estimate costs no further
    // calls.
    if (i % 2 == 1) coarse = coarse + value * (kGauss3[i / 2].weight * half);
  }
  // At depth 0 the fine estimate is returned even without agreement. Depth 2 allows at most 1 + 2
  // + 4 intervals, or 49 calls.
  if (depth == 0 || agree(fine, coarse)) return fine;
  // `agree` judges each piece alone, so errors accepted in the pieces can add up.
  return IntegrateAdaptively(from, middle, depth - 1, function, agree) +
         IntegrateAdaptively(middle, to, depth - 1, function, agree);
}

}  // namespace quilmora::kernel
