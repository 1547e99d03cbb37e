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

#include "plate.h"

int main(int argc, char** argv) {
  const auto request =
      quilmora::bench::ReadPlate(argc, argv, "make_step_plate HOLES FILE.stp [COPIES]");
  if (!request) return 2;
  const double side = request->Side();

  BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0), gp_Pnt(side, 0, 0), gp_Pnt(side, side, 0),
                                     gp_Pnt(0, side, 0), true);
  BRepBuilderAPI_MakeFace face(outline.Wire(), true);
  for (int i = 0; i < request->holes; ++i) {
    const gp_Pnt centre(request->HoleX(i), request->HoleY(i), 0);
    // A hole's wire runs clockwise seen from the plate's normal.
    const gp_Circ circle(gp_Ax2(centre, -gp::DZ()), request->kRadius);
    face.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)).Wire());
  }
  if (!face.IsDone()) return 1;
  TopoDS_Shape plate =
      BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, request->kThickness)).Shape();
  if (const int copies = request->copies; copies > 1) {
    // Each a copy of its own, as the export to one .CATPart makes them.
    const int copiesPerRow = static_cast<int>(std::ceil(std::sqrt(copies)));
    const double pitch = request->CopyPitch();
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
  if (writer.Write(request->file) != IFSelect_RetDone) return 1;
  std::printf("%d faces\n", faces);
}
