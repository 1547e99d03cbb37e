// modeller.cpp: Booleans, imprinting and the search for curves' crossings done by Open CASCADE on
// our bodies, whose results come back as plain shape data for the kernel to build.
#include "kernel/modelling/modeller.h"

#include <BOPAlgo_Operation.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepAlgo_NormalProjection.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass3d.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "kernel/geometry/bspline.h"
#include "kernel/mesher/budget.h"
#include "kernel/mesher/from_occt.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

using nurbs::KnotRun;
using nurbs::KnotRuns;

// Open CASCADE's own failures leave as the kernel's.
template <class Call>
auto Translated(const char* what, Call&& call) {
  // Only Standard_Failure is caught here, so what Require throws inside the call passes through
  // with its own code and message.
  try {
    return call();
  } catch (const Standard_Failure& failure) {
    Fail(PK_ERROR_failed, std::string(what) + " failed: " + failure.GetMessageString());
  }
}

// The conversion leaves out a face it cannot make and lists it in `failed`. One such face is
// enough to refuse the body, since a shell with a face missing no longer closes round its solid.
OcctShape Whole(const Body& body) {
  OcctShape shape = ToSharedOcctShape(body);
  Require(shape.failed.empty(), PK_ERROR_failed, "a face cannot be given to the modeller");
  return shape;
}

// The target is the one argument and the tools go in together, so a single operation deals with
// them all. Its shells are then sorted into outer ones and cavities before they are converted
// back.
Solids Boolean(const Body& target, std::span<const Body* const> tools, BooleanKind kind) {
  return Translated("the Boolean", [&] {
    FromOcct back;
    const OcctShape made = Whole(target);
    back.KnowSurfaces(made);
    TopTools_ListOfShape arguments, toolShapes;
    arguments.Append(made.shape);
    // Each tool's faces are kept under the tool's own index, so that after the operation it can be
    // told which of several tools left no mark.
    std::vector<TopTools_IndexedMapOfShape> toolFaces(tools.size());
    for (std::size_t i = 0; i < tools.size(); ++i) {
      const OcctShape tool = Whole(*tools[i]);
      back.KnowSurfaces(tool);
      toolShapes.Append(tool.shape);
      TopExp::MapShapes(tool.shape, TopAbs_FACE, toolFaces[i]);
    }
    BRepAlgoAPI_BooleanOperation operation;
    operation.SetOperation(kind == BooleanKind::kUnite       ? BOPAlgo_FUSE
                           : kind == BooleanKind::kIntersect ? BOPAlgo_COMMON
                                                             : BOPAlgo_CUT);
    operation.SetArguments(arguments);
    operation.SetTools(toolShapes);
    operation.SetRunParallel(false);
    Budget budget;
    operation.Build(budget.Range());
    // The budget is asked before IsDone, so that it can speak before the general message below.
    budget.Check("the Boolean");
    Require(operation.IsDone() && !operation.HasErrors(), PK_ERROR_failed,
            "the Boolean found no result");
    const TopoDS_Shape& result = operation.Shape();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(result, TopAbs_FACE, faces);
    // Two solids that lie apart have nothing in common, so their intersection ends here with no
    // faces.
    Require(!faces.IsEmpty(), PK_ERROR_failed, "the Boolean leaves nothing");
    std::vector<TopoDS_Shape> outer, inner;
    // A solid's outer shell bounds it from outside and its other shells are cavities: a box with
    // one closed void gives one shell to `outer` and one to `inner`. IsSame ignores orientation,
    // so a reversed shell still matches.
    for (TopExp_Explorer solids(result, TopAbs_SOLID); solids.More(); solids.Next()) {
      const TopoDS_Solid& solid = TopoDS::Solid(solids.Current());
      const TopoDS_Shell outside = BRepClass3d::OuterShell(solid);
      for (TopoDS_Iterator shells(solid); shells.More(); shells.Next())
        (shells.Value().IsSame(outside) ? outer : inner).push_back(shells.Value());
    }
    Require(!outer.empty(), PK_ERROR_failed, "the Boolean leaves no solid");
    if (kind == BooleanKind::kSubtract) {
      // A tool that cuts nothing is a mistake of the caller's, not a hole to drop silently.
      for (const TopTools_IndexedMapOfShape& tool : toolFaces) {
        bool cuts = false;
        for (int i = 1; i <= tool.Extent() && !cuts; ++i) {
          // A tool that cuts leaves its faces as walls of the hole, either whole or as the pieces
          // that Modified lists. The map compares shapes without their orientation, so a wall is
          // found although the cut turns it round.
          if (faces.Contains(tool(i))) cuts = true;
          for (const TopoDS_Shape& piece : operation.Modified(tool(i)))
            cuts = cuts || faces.Contains(piece);
        }
        Require(cuts, PK_ERROR_failed, "a tool does not meet the target");
      }
    }
    // All the outer shells become one body, even where the operation left several separate solids,
    // while each cavity below becomes a body of its own.
    Solids solids{back.Convert(outer, PK_BODY_type_solid)};
    for (const TopoDS_Shape& cavity : inner)
      solids.cavities.push_back(back.Convert({&cavity, 1}, PK_BODY_type_solid));
    return solids;
  });
}

// Open CASCADE's classifier nudges a point in (u, v) until it settles; where parameters are so
// large that a nudge is lost in rounding, it never ends. Such faces come of damaged boxes.
void RequireClassifiable(const TopoDS_Shape& shape) {
  constexpr double kFarthest = 1e6;
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    double bounds[4];
    BRepTools::UVBounds(TopoDS::Face(faces.Current()), bounds[0], bounds[1], bounds[2], bounds[3]);
    // The test is written so that a NaN fails it too, as does an infinite bound; a bound of -2e6
    // is refused just as 2e6 is.
    for (const double bound : bounds)
      Require(std::abs(bound) < kFarthest, PK_ERROR_bad_value,
              "a face's parameters reach too far to imprint on");
  }
}

// A projection of a damaged curve can wind round a periodic surface more times than a double
// counts; the classifier then steps through every turn. A projected curve lies over its face, give
// or take the face's own size and a period.
void RequireNearTheirFaces(const BRepAlgo_NormalProjection& projection) {
  for (TopExp_Explorer edges(projection.Projection(), TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    // The projection records which face each of its edges was made on; the edge is measured in
    // that face's own parameters.
    const TopoDS_Face& face = TopoDS::Face(projection.Couple(edge));
    double faceBox[4], edgeBox[4];
    BRepTools::UVBounds(face, faceBox[0], faceBox[1], faceBox[2], faceBox[3]);
    BRepTools::UVBounds(face, edge, edgeBox[0], edgeBox[1], edgeBox[2], edgeBox[3]);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    const double periods[2] = {surface->IsUPeriodic() ? surface->UPeriod() : 0,
                               surface->IsVPeriodic() ? surface->VPeriod() : 0};
    for (int direction = 0; direction < 2; ++direction) {
      const double low = faceBox[2 * direction], high = faceBox[2 * direction + 1];
      // For a whole turn of a cylinder, u from 0 to 2π with a period of 2π, the reach is 4π and
      // the edge may run from -4π to 6π. In a direction without a period, a face from 0 to 2
      // allows -2 to 4.
      const double reach = (high - low) + periods[direction];
      Require(std::isfinite(edgeBox[2 * direction]) && std::isfinite(edgeBox[2 * direction + 1]) &&
                  edgeBox[2 * direction] >= low - reach &&
                  edgeBox[2 * direction + 1] <= high + reach,
              PK_ERROR_bad_value, "a projected curve runs far outside its face");
    }
  }
}

// The curves are projected onto the body along its normals, the projected edges split its faces,
// and the edges of the result that came from them are reported in `newEdges`.
Imprinted Imprint(const Body& body, std::span<const Path> curves, double tolerance) {
  return Translated("the imprint", [&] {
    FromOcct back;
    const OcctShape made = Whole(body);
    // This must come before the projection and the splitter, since a classifier that never settles
    // would not return to be checked.
    RequireClassifiable(made.shape);
    back.KnowSurfaces(made);
    BRepAlgo_NormalProjection projection(made.shape);
    // The range is given to the edge as well as to the curve, because a line or a circle comes
    // back from ToOcctCurve without ends.
    for (const Path& curve : curves)
      projection.Add(BRepBuilderAPI_MakeEdge(ToOcctCurve(*curve.curve, curve.range),
                                             curve.range.low, curve.range.high)
                         .Edge());
    projection.SetParams(tolerance, tolerance, GeomAbs_C2, 14, 16);
    // Keeps the projected curves to the bounds of the faces, where they would otherwise run on
    // over the surfaces beneath.
    projection.SetLimit(true);
    projection.Build();
    Require(projection.IsDone(), PK_ERROR_failed, "the curves could not be projected");
    RequireNearTheirFaces(projection);
    TopTools_ListOfShape arguments, tools;
    arguments.Append(made.shape);
    for (TopExp_Explorer edges(projection.Projection(), TopAbs_EDGE); edges.More(); edges.Next())
      tools.Append(edges.Current());
    // A projection can succeed and still hold no edges, as when the curves miss the body
    // altogether.
    Require(!tools.IsEmpty(), PK_ERROR_failed, "no curve lies over the body");
    BRepAlgoAPI_Splitter splitter;
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    // The projected edges lie on the faces only to within `tolerance`, so the splitter is told to
    // take gaps of that size as contact.
    splitter.SetFuzzyValue(tolerance);
    splitter.SetRunParallel(false);
    Budget budget;
    splitter.Build(budget.Range());
    budget.Check("the imprint");
    Require(splitter.IsDone() && !splitter.HasErrors(), PK_ERROR_failed,
            "the curves could not be cut into the faces");
    // The result keeps the body's own type, so a sheet comes back as a sheet. It is converted
    // before EdgeIndex is asked about any piece.
    Imprinted imprinted{back.Convert({&splitter.Shape(), 1}, body.type)};
    // The pieces of the projected curves that bound faces.
    std::vector<int> found;
    for (const TopoDS_Shape& tool : tools) {
      TopTools_ListOfShape pieces = splitter.Modified(tool);
      // Modified lists nothing for an edge that went through unchanged; such an edge stands for
      // itself.
      if (pieces.IsEmpty()) pieces.Append(tool);
      for (const TopoDS_Shape& piece : pieces)
        if (const int index = back.EdgeIndex(piece); index >= 0) found.push_back(index);
    }
    // Curves that overlap can lead to the same edge of the result, which is to be named once;
    // unique drops only neighbours, hence the sort.
    std::ranges::sort(found);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    imprinted.newEdges = std::move(found);
    return imprinted;
  });
}

using Crossings = std::vector<std::pair<double, double>>;

// In (u, v), where a curve on a surface is drawn: Open CASCADE finds a plane curve's own crossings.
Crossings CrossingsInPlane(const BCurve& uv, Interval range, double tolerance) {
  const nurbs::Curve& spline = uv.spline;
  const int n = static_cast<int>(spline.Points().size());
  TColgp_Array1OfPnt2d poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    // Open CASCADE takes the poles and their weights apart, so the pole is given in plain
    // coordinates. Its z is dropped, as the curve lies in (u, v).
    const Vec3 p = spline.Points()[i].Euclidean();
    poles(i + 1) = gp_Pnt2d(p.x, p.y);
    weights(i + 1) = spline.Points()[i].w;
  }
  // Repeated knots become one value and a count: 0, 0, 0, 1, 1, 1 gives the values 0 and 1, each
  // with multiplicity 3.
  const std::vector<KnotRun> runs = KnotRuns(spline.Knots().Values());
  TColStd_Array1OfReal knots(1, static_cast<int>(runs.size()));
  TColStd_Array1OfInteger multiplicities(1, static_cast<int>(runs.size()));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    knots(static_cast<int>(i) + 1) = runs[i].value;
    multiplicities(static_cast<int>(i) + 1) = runs[i].multiplicity;
  }
  Handle(Geom2d_Curve) curve =
      new Geom2d_BSplineCurve(poles, weights, knots, multiplicities, spline.Degree());
  curve = new Geom2d_TrimmedCurve(curve, range.low, range.high);
  // Given a single curve, the intersector looks for the places where it meets itself.
  const Geom2dAPI_InterCurveCurve intersector(curve, tolerance);
  Crossings found;
  const Geom2dInt_GInter& points = intersector.Intersector();
  for (int i = 1; i <= points.NbPoints(); ++i) {
    const double a = points.Point(i).ParamOnFirst(), b = points.Point(i).ParamOnSecond();
    // The smaller parameter goes first, so that a crossing found from either side gives the same
    // pair.
    found.emplace_back(std::min(a, b), std::max(a, b));
  }
  return found;
}

// In space, between pieces of the curve that do not follow one another.
Crossings CrossingsInSpace(const Curve& curve, Interval range, double tolerance) {
  const Handle(Geom_Curve) made = ToOcctCurve(curve, range);
  const std::vector<double> breaks = Subdivided(curve.Breaks(range), 4);
  Crossings found;
  // Neighbouring pieces share an end, which would count as a meeting at no distance, so `j` starts
  // two on. Five breaks make pieces 0 to 3, and the pairs tried are (0, 2), (0, 3) and (1, 3).
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
    for (std::size_t j = i + 2; j + 1 < breaks.size(); ++j) {
      GeomAPI_ExtremaCurveCurve extrema(made, made, breaks[i], breaks[i + 1], breaks[j],
                                        breaks[j + 1]);
      for (int k = 1; k <= extrema.NbExtrema(); ++k) {
        // Extrema include places where the pieces are near or far without touching; only those
        // within the tolerance are crossings.
        if (extrema.Distance(k) > tolerance) continue;
        double a = 0, b = 0;
        extrema.Parameters(k, a, b);
        found.emplace_back(std::min(a, b), std::max(a, b));
      }
    }
  return found;
}

Crossings CurveSelfIntersections(const Path& path, double tolerance) {
  return Translated("the search for self-intersections", [&] {
    const Curve& curve = *path.curve;
    const Interval range = path.range;
    const auto* onSurface = curve.As<SpCurve>();
    Crossings found = onSurface ? CrossingsInPlane(*onSurface->uv, range, tolerance)
                                : CrossingsInSpace(curve, range, tolerance);
    // A closed curve's ends meet without crossing, and a crossing is found from both sides.
    const double slack = 1e-9 * std::max(1.0, range.Length());
    std::erase_if(found, [&](const std::pair<double, double>& crossing) {
      const auto [a, b] = crossing;
      // On a range from 0 to 1, the pair (0, 1) is dropped as the closing point and (0.3, 0.3) as
      // a point meeting itself, while (0.25, 0.75) stays.
      const bool ends = a - range.low <= slack && range.high - b <= slack;
      return b - a <= slack || ends || a < range.low - slack || b > range.high + slack;
    });
    std::ranges::sort(found);
    found.erase(std::unique(found.begin(), found.end(),
                            [&](const auto& x, const auto& y) {
                              return std::abs(x.first - y.first) <= slack &&
                                     std::abs(x.second - y.second) <= slack;
                            }),
                found.end());
    return found;
  });
}

}  // namespace

// A const at namespace scope is local to its file unless declared extern. The functions above have
// no linkage outside, so other code reaches them through this table, whose entries must keep the
// order of ModellerCalls' members.
extern const ModellerCalls kModellerCalls{Boolean, Imprint, CurveSelfIntersections};

}  // namespace quilmora::kernel
