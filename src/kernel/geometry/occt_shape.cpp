// occt_shape.cpp: bodies made over into Open CASCADE shapes. The p-curves, seams and edges along
// poles that Open CASCADE wants, and our faces do not have, are found by its shape fixer.
#include "kernel/geometry/occt_shape.h"

#include <BRep_Builder.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/spline_form.h"
#include "kernel/modelling/trim_curves.h"
#include "kernel/topology/face_domain.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// The least tolerance that Open CASCADE gives to its own exact shapes.
const double kLeastTolerance = Precision::Confusion();
// How closely curves and surfaces of no exact form are fitted, in metres.
constexpr double kFitTolerance = 1e-6;

// Nothing is converted: coordinates, radii and tolerances pass over as they are, so the shape is
// in metres as the body is.
gp_Pnt ToPnt(const Vec3& p) { return {p.x, p.y, p.z}; }
gp_Dir ToDir(const Vec3& d) { return {d.x, d.y, d.z}; }
// Only z and x are handed over, and Open CASCADE completes y to a right-handed frame. A
// left-handed frame would have its angles run backwards.
gp_Ax2 ToAx2(const Transform& frame) {
  return {ToPnt(frame.origin), ToDir(frame.z), ToDir(frame.x)};
}

struct Knots {
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger multiplicities;
};

// Open CASCADE wants each knot once with its multiplicity, in arrays that start at 1. The knots 0,
// 0, 0, 1, 2, 2, 2 become 0, 1, 2 with 3, 1, 3, whose sum of 7 must be the poles plus the degree
// plus 1: here 4 + 2 + 1.
Knots ToKnots(const nurbs::KnotVector& vector) {
  const DistinctKnots distinct(vector);
  const int n = static_cast<int>(distinct.values.size());
  Knots knots{TColStd_Array1OfReal(1, n), TColStd_Array1OfInteger(1, n)};
  for (int i = 0; i < n; ++i) {
    knots.values(i + 1) = distinct.values[i];
    knots.multiplicities(i + 1) = distinct.multiplicities[i];
  }
  return knots;
}

Handle(Geom_Curve) FromSpline(const nurbs::Curve& spline) {
  const int n = static_cast<int>(spline.Points().size());
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    // Open CASCADE takes the pole's place in space and its weight apart, so the weight is divided
    // out first.
    poles(i + 1) = ToPnt(spline.Points()[i].Euclidean());
    weights(i + 1) = spline.Points()[i].w;
  }
  const Knots knots = ToKnots(spline.Knots());
  if (spline.IsRational())
    return new Geom_BSplineCurve(poles, weights, knots.values, knots.multiplicities,
                                 spline.Degree());
  // Without a flag for it the spline is made non-periodic, even where the curve closes: its knots
  // are given in full.
  return new Geom_BSplineCurve(poles, knots.values, knots.multiplicities, spline.Degree());
}

// Through points of the curve at its own parameters, so that vertices stay where they are.
Handle(Geom_Curve) Fitted(const Curve& curve, Interval range) {
  const std::vector<double> params = Subdivided(curve.Breaks(range), 8);
  const int n = static_cast<int>(params.size());
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
  Handle(TColStd_HArray1OfReal) values = new TColStd_HArray1OfReal(1, n);
  for (int i = 0; i < n; ++i) {
    points->SetValue(i + 1, ToPnt(curve.Point(params[i])));
    values->SetValue(i + 1, params[i]);
  }
  // The `false` asks for an open curve, so a ring is fitted with its first point again at the end.
  // The interpolator refuses neighbouring points nearer to each other than the tolerance with an
  // exception.
  GeomAPI_Interpolate interpolate(points, values, false, kLeastTolerance);
  interpolate.Perform();
  // Thrown while a face is being made, this lands in Convert's handler, which gives up that face
  // alone.
  if (!interpolate.IsDone()) throw Standard_Failure("a curve could not be fitted");
  return Handle(Geom_Curve)(interpolate.Curve());
}

// Each branch has to keep the curve's own parameters, since Made sets the edge's range and places
// its vertices by them. `range` matters only to a curve that must be fitted.
Handle(Geom_Curve) ToOcctCurve(const Curve& curve, Interval range) {
  if (const auto* line = curve.As<Line>())
    return new Geom_Line(ToPnt(line->origin), ToDir(line->direction));
  if (const auto* circle = curve.As<Circle>())
    return new Geom_Circle(ToAx2(circle->frame), circle->radius);
  // Geom_Ellipse refuses a major radius below the minor, so an ellipse of 1 by 2 goes on to be
  // fitted.
  if (const auto* ellipse = curve.As<Ellipse>(); ellipse && ellipse->major >= ellipse->minor)
    return new Geom_Ellipse(ToAx2(ellipse->frame), ellipse->major, ellipse->minor);
  if (const auto* bcurve = curve.As<BCurve>(); bcurve && bcurve->dimension == 3)
    return FromSpline(bcurve->spline);
  return Fitted(curve, range);
}

Handle(Geom_Surface) FromSpline(const nurbs::Surface& spline) {
  const int nu = spline.CountU(), nv = spline.CountV();
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  // Rows run along u and columns along v, as Open CASCADE reads them. The weights are filled in
  // any case but handed over only for a rational surface.
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      poles(i + 1, j + 1) = ToPnt(spline.At(i, j).Euclidean());
      weights(i + 1, j + 1) = spline.At(i, j).w;
    }
  const Knots u = ToKnots(spline.KnotsU()), v = ToKnots(spline.KnotsV());
  if (spline.IsRational())
    return new Geom_BSplineSurface(poles, weights, u.values, v.values, u.multiplicities,
                                   v.multiplicities, spline.DegreeU(), spline.DegreeV());
  return new Geom_BSplineSurface(poles, u.values, v.values, u.multiplicities, v.multiplicities,
                                 spline.DegreeU(), spline.DegreeV());
}

// True where the surface made for this one has the opposite normal.
bool NormalIsReversed(const Surface& surface) {
  // With major -3 and minor 1, v = 0 lies 2 from the axis, on the far side. The torus of major 3
  // that stands for it reaches that point at v = π, and its v runs the other way there, so the
  // normals are opposite.
  const auto* torus = surface.As<Torus>();
  return torus && torus->major < 0;
}

Handle(Geom_Surface) ToOcctSurface(const Face* face) {
  const Surface& surface = *face->surface;
  if (const auto* plane = surface.As<Plane>()) return new Geom_Plane(gp_Ax3(ToAx2(plane->frame)));
  if (const auto* cylinder = surface.As<Cylinder>())
    return new Geom_CylindricalSurface(gp_Ax3(ToAx2(cylinder->frame)), cylinder->radius);
  // Open CASCADE takes the half angle before the radius, and Cone takes them the other way round;
  // both are plain numbers, so the compiler would not notice a swap.
  if (const auto* cone = surface.As<Cone>())
    return new Geom_ConicalSurface(gp_Ax3(ToAx2(cone->frame)), cone->halfAngle, cone->radius);
  if (const auto* sphere = surface.As<Sphere>())
    return new Geom_SphericalSurface(gp_Ax3(ToAx2(sphere->frame)), sphere->radius);
  // With a negative major radius the circle turns on the far side of the axis, which gives the
  // same surface; the face's trims say which part of it is used.
  if (const auto* torus = surface.As<Torus>(); torus && torus->major != 0)
    return new Geom_ToroidalSurface(gp_Ax3(ToAx2(torus->frame)), std::abs(torus->major),
                                    torus->minor);
  if (const auto* bsurface = surface.As<BSurface>()) return FromSpline(bsurface->spline);
  // Swept, spun, offset and blend surfaces come here, and a torus whose major radius is 0. The
  // spline covers only the face's own domain, so it belongs to this face and cannot serve another
  // on the same surface.
  const SurfacePtr covering = CoveringSpline(FaceDomain(face), kFitTolerance);
  return FromSpline(covering->As<BSurface>()->spline);
}

// Lives for one conversion. Its tables make each vertex and edge once, so that faces which meet in
// the body also share an edge in the shape, rather than merely touching.
class Converter {
 public:
  explicit Converter(const Body& body) : body_(body) {}

  // Faces are gathered into a shell for each of the body's shells, and each wire edge into a wire
  // of its own; then the parts go into a solid or a compound.
  OcctShape Convert() {
    OcctShape result;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    std::vector<TopoDS_Shape> parts;
    for (const Shell* shell : ShellsOf(&body_)) {
      TopoDS_Shell occtShell;
      builder.MakeShell(occtShell);
      bool any = false;
      for (const auto* faces : {&shell->backFaces, &shell->frontFaces})
        for (const Face* face : *faces) {
          if (result.faces.contains(face)) continue;  // On both sides of a sheet.
          try {
            const TopoDS_Face made = MakeFace(face);
            // Recorded and added only after MakeFace has returned, so a face that throws leaves
            // nothing in the shell.
            result.faces.emplace(face, made);
            builder.Add(occtShell, made);
            any = true;
          } catch (const Standard_Failure&) {
            // Only Open CASCADE's own failures are caught, and the other faces go on; any other
            // exception ends the conversion.
            result.failed.push_back(face);
          }
        }
      // A shell none of whose faces could be made is left out.
      if (any) parts.push_back(occtShell);
      for (const Edge* edge : shell->wireEdges) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        // Wires that meet at a vertex are still joined, since VertexOf gives both the same one.
        builder.Add(wire, EdgeOf(edge));
        parts.push_back(wire);
      }
    }
    // A solid body with no parts at all comes out as an empty compound. In a solid only the shells
    // are added.
    if (body_.type == PK_BODY_type_solid && !parts.empty()) {
      TopoDS_Solid solid;
      builder.MakeSolid(solid);
      for (const TopoDS_Shape& part : parts)
        if (part.ShapeType() == TopAbs_SHELL) builder.Add(solid, part);
      result.shape = solid;
    } else {
      for (const TopoDS_Shape& part : parts) builder.Add(compound, part);
      result.shape = compound;
    }
    // Besides the edges of finished faces, this holds wire edges and any edge made before its face
    // failed.
    for (const auto& [edge, made] : edges_) result.edges.emplace(edge, made.edge);
    return result;
  }

 private:
  struct MadeEdge {
    TopoDS_Edge edge;
    bool reversed;  // It runs against its curve.
  };

  // With no vertex, as on a ring, a new one is made at `where` and not remembered: a second call
  // would give a different one, so the caller has to keep it.
  TopoDS_Vertex VertexOf(const Vertex* vertex, const Vec3& where) {
    if (vertex) {
      if (const auto found = vertices_.find(vertex); found != vertices_.end()) return found->second;
    }
    TopoDS_Vertex made;
    BRep_Builder().MakeVertex(made, ToPnt(vertex ? vertex->position : where),
                              std::max(vertex ? vertex->tolerance : 0, kLeastTolerance));
    if (vertex) vertices_.emplace(vertex, made);
    return made;
  }

  // Makes the edge along its curve, from the low parameter to the high, whichever way the body's
  // edge runs, and notes in `reversed` if that is against it. The reference stays good while
  // further edges are added, as an unordered_map does not move its elements.
  const MadeEdge& Made(const Edge* edge) {
    if (const auto found = edges_.find(edge); found != edges_.end()) return found->second;
    const Path path = PathOf(edge);
    BRep_Builder builder;
    TopoDS_Edge made;
    const double tolerance = std::max(edge->tolerance, kLeastTolerance);
    builder.MakeEdge(made, ToOcctCurve(*path.curve, path.range), tolerance);
    // Vertices go at the curve's low and high ends; a ring has one vertex at both.
    const Vertex* low = path.forward ? edge->start : edge->end;
    // On a path that runs backwards the edge's end lies at the low parameter, so the two vertices
    // change places.
    const Vertex* high = path.forward ? edge->end : edge->start;
    const TopoDS_Vertex first = VertexOf(low, path.curve->Point(path.range.low));
    const TopoDS_Vertex last =
        low || high ? VertexOf(high, path.curve->Point(path.range.high)) : first;
    // Open CASCADE tells an edge's first vertex from its last by orientation: forward at the low
    // end, reversed at the high. A ring has the same vertex added both ways, which closes it.
    builder.Add(made, first.Oriented(TopAbs_FORWARD));
    builder.Add(made, last.Oriented(TopAbs_REVERSED));
    // The curve itself may be endless, as a line, or a whole circle under an arc; the range is
    // what limits the edge to its part.
    builder.Range(made, path.range.low, path.range.high);
    return edges_.emplace(edge, MadeEdge{made, !path.forward}).first->second;
  }

  TopoDS_Edge EdgeOf(const Edge* edge) { return Made(edge).edge; }

  TopoDS_Face MakeFace(const Face* face) {
    BRep_Builder builder;
    TopoDS_Face made;
    builder.MakeFace(made, ToOcctSurface(face), kLeastTolerance);
    // The face's normal along that of Open CASCADE's surface.
    const bool sense = face->sense != NormalIsReversed(*face->surface);
    for (const Loop* loop : face->loops) {
      if (loop->fins.empty()) continue;  // A lone vertex bounds nothing that a mesh shows.
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      // Our loops keep the face on their left against the face's normal; Open CASCADE's keep it
      // so against the surface's, and the face is reversed after.
      std::vector<const Fin*> fins = loop->fins;
      // Running a loop the other way takes both this reversed order and the turned orientation of
      // each edge below; with only one of them the edges would not follow on from each other.
      if (!sense) std::ranges::reverse(fins);
      for (const Fin* fin : fins) {
        const MadeEdge& edge = Made(fin->edge);
        // The inner comparison is true if the fin runs along the made edge. A positive fin on an
        // edge that is not reversed goes in forward, on a reversed edge reversed, and where
        // `sense` is false both answers turn.
        const bool forward = (fin->positive != edge.reversed) == sense;
        builder.Add(wire, edge.edge.Oriented(forward ? TopAbs_FORWARD : TopAbs_REVERSED));
      }
      builder.Add(made, wire);
    }
    ShapeFix_Face fix(made);
    // The context keeps a record of the parts that the fixer replaces.
    fix.SetContext(new ShapeBuild_ReShape);
    fix.SetPrecision(kLeastTolerance);
    // The fixer may widen tolerances up to ten times the face's loosest edge, but never less than
    // 1e-4: an edge of 5e-5 allows 5e-4, and exact edges 1e-4.
    fix.SetMaxTolerance(std::max(1e-4, 10 * MaxTolerance(face)));
    fix.Perform();
    TopoDS_Face fixed = fix.Face();
    // A null face is reported by throwing, so that Convert lists it as failed and does not add it
    // to the shell.
    if (fixed.IsNull()) throw Standard_Failure("a face could not be made");
    // The wires were laid for the surface's normal; reversing the finished face turns the normal
    // and the loops together to the body's own sense.
    return sense ? fixed : TopoDS::Face(fixed.Reversed());
  }

  // Looks at the edges' tolerances alone, and gives 0 for a face without fins.
  static double MaxTolerance(const Face* face) {
    double most = 0;
    for (const Fin* fin : FinsOf(face)) most = std::max(most, fin->edge->tolerance);
    return most;
  }

  // Held by reference, so the body must outlast the converter, as it does within ToOcctShape.
  const Body& body_;
  std::unordered_map<const Vertex*, TopoDS_Vertex> vertices_;
  std::unordered_map<const Edge*, MadeEdge> edges_;
};

}  // namespace

// Each call starts with empty tables, so two conversions of one body share no vertices or edges.
OcctShape ToOcctShape(const Body& body) { return Converter(body).Convert(); }

}  // namespace quilmora::kernel
