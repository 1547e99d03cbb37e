// make_step_plate.cpp: `make_step_plate HOLES FILE.stp [COPIES]` writes the same drilled plate, or
// square of plates, as make_plate, built and written by Open CASCADE, so that its STEP reader can
// be measured on the same model.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_step_plate HOLES FILE.stp [COPIES]\n");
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
  TopoDS_Shape plate = BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, kThickness)).Shape();
  if (const int copies = argc == 4 ? std::stoi(argv[3]) : 1; copies > 1) {
    // Each a copy of its own, as the export to one .CATPart makes them.
    const int copiesPerRow = static_cast<int>(std::ceil(std::sqrt(copies)));
    const double pitch = side + kPitch;
    TopoDS_Compound square;
    BRep_Builder builder;
    builder.MakeCompound(square);
    for (int i = 0; i < copies; ++i) {
      gp_Trsf move;
      move.SetTranslation(gp_Vec(pitch * (i % copiesPerRow), pitch * (i / copiesPerRow), 0));
      builder.Add(square, BRepBuilderAPI_Transform(plate, move, true).Shape());
    }
    plate = square;
  }

  int faces = 0;
  for (TopExp_Explorer each(plate, TopAbs_FACE); each.More(); each.Next()) ++faces;
  STEPControl_Writer writer;
  if (writer.Transfer(plate, STEPControl_AsIs) != IFSelect_RetDone) return 1;
  if (writer.Write(argv[2]) != IFSelect_RetDone) return 1;
  std::printf("%d faces\n", faces);
}
