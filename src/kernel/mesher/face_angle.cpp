// face_angle.cpp: each face meshed by the triangulator that the parameters name, with its own
// angle.
#include "kernel/mesher/face_angle.h"

#include <BRepMesh_Context.hxx>
#include <BRepMesh_DelabellaMeshAlgoFactory.hxx>
#include <BRepMesh_FaceDiscret.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_AddSurface.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <IMeshData_Face.hxx>
#include <IMeshTools_MeshAlgoFactory.hxx>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quilmora::kernel {
namespace {

// Surfaces of at least kSizeInChords of the body's chords keep the angle asked for; smaller ones
// take an angle as much larger, to at most kCoarsestAngle, at which a round face's triangles
// still hold its area within half a per cent (they miss about the angle's square over 24). The
// display mesh's volume check makes again at a finer chord, and so at a finer angle, a body that
// this leaves short.
constexpr double kSizeInChords = 200, kCoarsestAngle = 0.35;

// The diagonal of the surface's own box, untrimmed, as its face's trims do not change it; infinite
// for an unbounded surface.
double SurfaceSize(const TopoDS_Face& face) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return INFINITY;
  Bnd_Box box;
  BndLib_AddSurface::Add(GeomAdaptor_Surface(surface), 0, box);
  if (box.IsVoid() || box.IsOpen()) return INFINITY;
  return std::sqrt(box.SquareExtent());
}

class SizedAlgo : public IMeshTools_MeshAlgo {
 public:
  SizedAlgo(Handle(IMeshTools_MeshAlgo) inner, double angleSize)
      : inner_(std::move(inner)), angleSize_(angleSize) {}

  void Perform(const IMeshData::IFaceHandle& face, const IMeshTools_Parameters& parameters,
               const Message_ProgressRange& range) override {
    IMeshTools_Parameters own = parameters;
    const double angle = parameters.AngleInterior > 0 ? parameters.AngleInterior : parameters.Angle;
    own.AngleInterior = AngleInside(SurfaceSize(face->GetFace()), angle, angleSize_);
    inner_->Perform(face, own, range);
  }

 private:
  Handle(IMeshTools_MeshAlgo) inner_;
  double angleSize_;
};

class SizedFactory : public IMeshTools_MeshAlgoFactory {
 public:
  SizedFactory(IMeshTools_MeshAlgoType type, double angleSize) : angleSize_(angleSize) {
    if (type == IMeshTools_MeshAlgoType_Delabella)
      inner_ = new BRepMesh_DelabellaMeshAlgoFactory;
    else
      inner_ = new BRepMesh_MeshAlgoFactory;
  }

  Handle(IMeshTools_MeshAlgo)
      GetAlgo(GeomAbs_SurfaceType type, const IMeshTools_Parameters& parameters) const override {
    Handle(IMeshTools_MeshAlgo) inner = inner_->GetAlgo(type, parameters);
    if (inner.IsNull() || type == GeomAbs_Plane) return inner;
    return new SizedAlgo(inner, angleSize_);
  }

 private:
  Handle(IMeshTools_MeshAlgoFactory) inner_;
  double angleSize_;
};

}  // namespace

double AngleSize(double chord) { return kSizeInChords * chord; }

double AngleInside(double size, double angle, double angleSize) {
  if (!(size < angleSize) || size <= 0) return angle;
  return std::min(std::max(angle, kCoarsestAngle), angle * angleSize / size);
}

Handle(IMeshTools_MeshAlgoFactory) SizedAlgos(IMeshTools_MeshAlgoType type, double angleSize) {
  if (angleSize > 0) return new SizedFactory(type, angleSize);
  if (type == IMeshTools_MeshAlgoType_Delabella) return new BRepMesh_DelabellaMeshAlgoFactory;
  return new BRepMesh_MeshAlgoFactory;
}

void MeshShape(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
               double angleSize) {
  if (angleSize <= 0) {
    BRepMesh_IncrementalMesh mesher(shape, parameters);
    return;
  }
  MeshShape(shape, parameters, SizedAlgos(parameters.MeshAlgo, angleSize));
}

void MeshShape(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
               const Handle(IMeshTools_MeshAlgoFactory) & algos) {
  Handle(BRepMesh_Context) context = new BRepMesh_Context(parameters.MeshAlgo);
  context->SetFaceDiscret(new BRepMesh_FaceDiscret(algos));
  BRepMesh_IncrementalMesh mesher;
  mesher.SetShape(shape);
  mesher.ChangeParameters() = parameters;
  mesher.Perform(context);
}

}  // namespace quilmora::kernel
