// from_occt.cpp: Open CASCADE's shapes as the kernel's plain shape data. Seams and the edges along
// poles go, since our faces on closed surfaces have none, and what is left of each wire is chained
// into loops again.
#include "kernel/mesher/from_occt.h"

#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

Vec3 FromPnt(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Vec3 FromDir(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

Transform FromAx3(const gp_Ax3& frame) {
  Require(frame.Direct(), PK_ERROR_not_implemented, "a surface has a left-handed frame");
  return {FromDir(frame.XDirection()), FromDir(frame.YDirection()), FromDir(frame.Direction()),
          FromPnt(frame.Location())};
}

Transform FromAx2(const gp_Ax2& frame) {
  return {FromDir(frame.XDirection()), FromDir(frame.YDirection()), FromDir(frame.Direction()),
          FromPnt(frame.Location())};
}

std::vector<double> FlatKnots(const TColStd_Array1OfReal& knots) {
  return {knots.begin(), knots.end()};
}

// Of dimension 2 or 3; `point` gives each pole as ours.
template <class Spline, class Point>
nurbs::Curve FromSpline(Handle(Spline) spline, Point point) {
  if (spline->IsPeriodic()) {
    spline = Handle(Spline)::DownCast(spline->Copy());
    spline->SetNotPeriodic();
  }
  std::vector<Vec3> points;
  std::vector<double> weights;
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    points.push_back(point(spline->Pole(i)));
    if (spline->IsRational()) weights.push_back(spline->Weight(i));
  }
  return {nurbs::KnotVector(spline->Degree(), FlatKnots(spline->KnotSequence())), points, weights};
}

nurbs::Curve FromSpline(const Handle(Geom_BSplineCurve) & spline) {
  return FromSpline(spline, FromPnt);
}

// Keeps its parameters; the v of (u, v) are scaled by `vScale`.
nurbs::Curve FromSpline2d(const Handle(Geom2d_BSplineCurve) & spline, double vScale) {
  return FromSpline(spline, [vScale](const gp_Pnt2d& p) { return Vec3{p.X(), p.Y() * vScale, 0}; });
}

Path FromCurve(Handle(Geom_Curve) curve, double first, double last) {
  while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve))
    curve = trimmed->BasisCurve();
  const Interval range{first, last};
  if (const auto line = Handle(Geom_Line)::DownCast(curve))
    return {
        std::make_shared<Line>(FromPnt(line->Lin().Location()), FromDir(line->Lin().Direction())),
        range};
  if (const auto circle = Handle(Geom_Circle)::DownCast(curve))
    return {std::make_shared<Circle>(FromAx2(circle->Position()), circle->Radius()), range};
  if (const auto ellipse = Handle(Geom_Ellipse)::DownCast(curve))
    return {std::make_shared<Ellipse>(FromAx2(ellipse->Position()), ellipse->MajorRadius(),
                                      ellipse->MinorRadius()),
            range};
  if (const auto spline = Handle(Geom_BSplineCurve)::DownCast(curve))
    return {std::make_shared<BCurve>(FromSpline(spline)), range};
  const Handle(Geom_BSplineCurve) converted =
      GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
  return {std::make_shared<BCurve>(FromSpline(converted)),
          {converted->FirstParameter(), converted->LastParameter()}};
}

struct MadeSurface {
  SurfacePtr surface;
  double vScale = 1;  // Open CASCADE's v over ours.
};

MadeSurface FromSurface(Handle(Geom_Surface) surface) {
  while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
    surface = trimmed->BasisSurface();
  if (const auto plane = Handle(Geom_Plane)::DownCast(surface))
    return {std::make_shared<Plane>(FromAx3(plane->Position()))};
  if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface))
    return {std::make_shared<Cylinder>(FromAx3(cylinder->Position()), cylinder->Radius())};
  if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface))
    return {std::make_shared<Cone>(FromAx3(cone->Position()), cone->RefRadius(), cone->SemiAngle()),
            1 / std::cos(cone->SemiAngle())};
  if (const auto sphere = Handle(Geom_SphericalSurface)::DownCast(surface))
    return {std::make_shared<Sphere>(FromAx3(sphere->Position()), sphere->Radius())};
  if (const auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface))
    return {std::make_shared<Torus>(FromAx3(torus->Position()), torus->MajorRadius(),
                                    torus->MinorRadius())};
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  Require(!spline.IsNull(), PK_ERROR_not_implemented,
          "a surface of a kind that comes back only as a spline of other parameters");
  if (spline->IsUPeriodic() || spline->IsVPeriodic()) {
    spline = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
    if (spline->IsUPeriodic()) spline->SetUNotPeriodic();
    if (spline->IsVPeriodic()) spline->SetVNotPeriodic();
  }
  std::vector<Vec3> points;
  std::vector<double> weights;
  const bool rational = spline->IsURational() || spline->IsVRational();
  for (int i = 1; i <= spline->NbUPoles(); ++i)
    for (int j = 1; j <= spline->NbVPoles(); ++j) {
      points.push_back(FromPnt(spline->Pole(i, j)));
      if (rational) weights.push_back(spline->Weight(i, j));
    }
  TColStd_Array1OfReal u(1, spline->NbUPoles() + spline->UDegree() + 1),
      v(1, spline->NbVPoles() + spline->VDegree() + 1);
  spline->UKnotSequence(u);
  spline->VKnotSequence(v);
  return {std::make_shared<BSurface>(
      nurbs::Surface(nurbs::KnotVector(spline->UDegree(), FlatKnots(u)),
                     nurbs::KnotVector(spline->VDegree(), FlatKnots(v)), points, weights))};
}

Path FromPCurve(const SurfacePtr& surface, Handle(Geom2d_Curve) curve, double first, double last,
                double vScale) {
  while (const auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve))
    curve = trimmed->BasisCurve();
  Handle(Geom2d_BSplineCurve) spline;
  Interval range{first, last};
  if (const auto line = Handle(Geom2d_Line)::DownCast(curve)) {
    const gp_Pnt2d a = line->Value(first), b = line->Value(last);
    const std::vector<Vec3> points{{a.X(), a.Y() * vScale, 0}, {b.X(), b.Y() * vScale, 0}};
    nurbs::Curve segment(nurbs::KnotVector(1, {first, first, last, last}), points);
    return {std::make_shared<SpCurve>(surface, std::move(segment)), range};
  }
  spline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
  if (spline.IsNull()) {
    spline = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(curve, first, last));
    range = {spline->FirstParameter(), spline->LastParameter()};
  }
  return {std::make_shared<SpCurve>(surface, FromSpline2d(spline, vScale)), range};
}

}  // namespace

void FromOcct::KnowSurfaces(const OcctShape& shape) {
  for (const auto& [face, made] : shape.faces) {
    const auto scale = shape.vScales.find(face);
    if (scale == shape.vScales.end()) continue;
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(made, location);
    if (location.IsIdentity()) known_.emplace(surface.get(), Known{face, scale->second});
  }
}

int FromOcct::VertexIndex(const TopoDS_Shape& vertex) {
  const int found = vertices_.FindIndex(vertex);
  if (found > 0) return found - 1;
  const TopoDS_Vertex& made = TopoDS::Vertex(vertex);
  data_.vertices.push_back({FromPnt(BRep_Tool::Pnt(made)), BRep_Tool::Tolerance(made)});
  return vertices_.Add(vertex) - 1;
}

int FromOcct::EdgeOf(const TopoDS_Shape& shape) {
  const int found = edges_.FindIndex(shape);
  if (found > 0) return found - 1;
  const TopoDS_Edge edge = TopoDS::Edge(shape.Oriented(TopAbs_FORWARD));
  double first = 0, last = 0;
  TopLoc_Location location;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
  Require(!curve.IsNull(), PK_ERROR_not_implemented, "an edge has no curve in space");
  if (!location.IsIdentity())
    curve = Handle(Geom_Curve)::DownCast(curve->Transformed(location.Transformation()));
  ShapeData::Edge made{FromCurve(curve, first, last)};
  TopoDS_Vertex low, high;
  TopExp::Vertices(edge, low, high);
  if (!low.IsNull() && !high.IsNull()) {
    made.start = VertexIndex(low);
    made.end = VertexIndex(high);
  }
  made.tolerance = BRep_Tool::Tolerance(edge);
  data_.edges.push_back(std::move(made));
  return edges_.Add(shape) - 1;
}

void FromOcct::AddFace(const TopoDS_Shape& shape) {
  const TopoDS_Face face = TopoDS::Face(shape.Oriented(TopAbs_FORWARD));
  TopLoc_Location location;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  Require(location.IsIdentity(), PK_ERROR_not_implemented, "a face has been moved");
  ShapeData::Face made;
  double vScale = 1;
  if (const auto found = known_.find(surface.get()); found != known_.end()) {
    made.surface = found->second.face->surface;
    made.source = found->second.face;
    vScale = found->second.vScale;
  } else {
    MadeSurface converted = FromSurface(surface);
    made.surface = std::move(converted.surface);
    vScale = converted.vScale;
  }
  const bool periodicU = made.surface->Param(kU).periodic;
  const bool periodicV = made.surface->Param(kV).periodic;

  for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next()) {
    std::vector<ShapeData::Fin> fins;
    for (BRepTools_WireExplorer edges(TopoDS::Wire(wires.Current()), face); edges.More();
         edges.Next()) {
      const TopoDS_Edge& edge = edges.Current();
      // Our loops hold no edge that lies inside a face or hangs from it.
      if (BRep_Tool::Degenerated(edge) || edge.Orientation() == TopAbs_INTERNAL ||
          edge.Orientation() == TopAbs_EXTERNAL)
        continue;
      double first = 0, last = 0;
      const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
      Require(!pcurve.IsNull(), PK_ERROR_not_implemented, "an edge has no curve on its face");
      if (BRep_Tool::IsClosed(edge, face)) {
        // A seam of a periodic surface: our faces have none.
        const gp_Pnt2d a = pcurve->Value(first), b = pcurve->Value(last);
        const bool alongV = std::abs(a.X() - b.X()) < std::abs(a.Y() - b.Y());
        if (alongV ? periodicU : periodicV) continue;
      }
      const bool positive = edge.Orientation() == TopAbs_FORWARD;
      Path uv = FromPCurve(made.surface, pcurve, first, last, 1 / vScale);
      uv.forward = positive;
      fins.push_back({EdgeOf(edge), positive, std::move(uv)});
    }
    // Without its seams a wire may fall into several loops, as a cylinder's into its two ends.
    std::vector<ShapeData::Fin> loop;
    const auto startOf = [&](const ShapeData::Fin& fin) {
      const ShapeData::Edge& edge = data_.edges[fin.edge];
      return fin.positive ? edge.start : edge.end;
    };
    const auto endOf = [&](const ShapeData::Fin& fin) {
      const ShapeData::Edge& edge = data_.edges[fin.edge];
      return fin.positive ? edge.end : edge.start;
    };
    for (ShapeData::Fin& fin : fins) {
      loop.push_back(std::move(fin));
      if (endOf(loop.back()) == startOf(loop.front()))
        made.loops.push_back(std::move(loop)), loop = {};
    }
    if (!loop.empty()) made.loops.push_back(std::move(loop));
  }
  if (shape.Orientation() == TopAbs_REVERSED) {
    made.sense = false;
    for (std::vector<ShapeData::Fin>& loop : made.loops) {
      std::ranges::reverse(loop);
      for (ShapeData::Fin& fin : loop) {
        fin.positive = !fin.positive;
        fin.uv.forward = !fin.uv.forward;
      }
    }
  }
  data_.faces.push_back(std::move(made));
}

ShapeData FromOcct::Convert(std::span<const TopoDS_Shape> shapes, PK_BODY_type_t type) {
  data_ = {};
  data_.type = type;
  vertices_.Clear();
  edges_.Clear();
  TopTools_IndexedMapOfShape faces;
  for (const TopoDS_Shape& shape : shapes) TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) AddFace(faces(i));
  return std::move(data_);
}

}  // namespace quilmora::kernel
