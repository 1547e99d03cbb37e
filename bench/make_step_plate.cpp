// make_step_plate.cpp: `make_step_plate HOLES FILE.stp` writes the same drilled plate as make_plate,
// built and written by Open CASCADE, so that its STEP reader can be measured on the same model.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Geom_Plane.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_step_plate HOLES FILE.stp\n");
    return 2;
  }
  // The plate's measures are those of make_plate.
  constexpr double kPitch = 10, kRadius = 3, kThickness = 5;
  const int count = std::stoi(argv[1]);
  const int perRow = static_cast<int>(std::ceil(std::sqrt(count)));
  const double side = kPitch * (perRow + 1);

  BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0), gp_Pnt(side, 0, 0), gp_Pnt(side, side, 0),
                                     gp_Pnt(0, side, 0), true);
  BRepBuilderAPI_MakeFace face(outline.Wire(), true);
  for (int i = 0; i < count; ++i) {
    const gp_Pnt centre(kPitch * (i % perRow + 1), kPitch * (i / perRow + 1), 0);
    // A hole's wire runs clockwise seen from the plate's normal.
    const gp_Circ circle(gp_Ax2(centre, -gp::DZ()), kRadius);
    face.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)).Wire());
  }
  if (!face.IsDone()) return 1;
  const TopoDS_Shape plate = BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, kThickness)).Shape();

  int faces = 0;
  for (TopExp_Explorer each(plate, TopAbs_FACE); each.More(); each.Next()) ++faces;
  STEPControl_Writer writer;
  if (writer.Transfer(plate, STEPControl_AsIs) != IFSelect_RetDone) return 1;
  if (writer.Write(argv[2]) != IFSelect_RetDone) return 1;
  std::printf("%d faces\n", faces);
}
