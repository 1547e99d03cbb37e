// knot_removal.h: removing knots while the shape moves no more than a tolerance. The bound holds
// at equal parameters. A knot stays if a rational shape would get an unusable weight.
#pragma once
#include "nurbs/lines.h"

namespace quilmora::nurbs {

// Removes t up to `times` times; compare point counts to learn how often it went.
Curve RemoveKnot(const Curve& curve, double t, int times, double tolerance);
Surface RemoveKnot(const Surface& surface, Direction direction, double t, int times,
                   double tolerance);
Lines RemoveKnot(const Lines& lines, double t, int times, double tolerance);

// Which knots of one direction may go.
struct RemovalRule {
  bool enabled = true;
  std::vector<double> keep;
};

// Removes as many knots as it can, those that move the shape least first.
Curve RemoveKnots(const Curve& curve, double tolerance, const RemovalRule& rule = {});
Surface RemoveKnots(const Surface& surface, double tolerance, const RemovalRule& u = {},
                    const RemovalRule& v = {});

// For each line, how far its homogeneous control points are from letting one copy go of the knot
// whose run ends at `index`.
std::vector<double> RemovalMisfits(const Lines& lines, int index);

}  // namespace quilmora::nurbs
