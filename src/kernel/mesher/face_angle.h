// face_angle.h: Open CASCADE's mesher with the angle inside each face following its surface's
// size. Its angle alone cuts a small round or helical surface as finely as a large one, into
// thousands of triangles far within the chord.
#pragma once
#include <IMeshTools_MeshAlgoFactory.hxx>
#include <IMeshTools_Parameters.hxx>
#include <TopoDS_Shape.hxx>

namespace quilmora::kernel {

// The surface's size below which a face's inner angle grows: a set number of the body's chords.
double AngleSize(double chord);

// The angle inside a face whose surface is `size` across (its box's diagonal): `angle` on
// surfaces of at least `angleSize`, on smaller ones as much larger as they are smaller, up to a
// bound. An `angleSize` of 0 keeps `angle` everywhere.
double AngleInside(double size, double angle, double angleSize);

// The triangulator of `type`, with each curved face's inner angle by its surface's size below
// `angleSize` (none for 0).
Handle(IMeshTools_MeshAlgoFactory) SizedAlgos(IMeshTools_MeshAlgoType type, double angleSize);

// Meshes the shape as BRepMesh_IncrementalMesh does, with each curved face's inner angle by its
// surface's size.
void MeshShape(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
               double angleSize);

// The same, each face meshed by `algos`.
void MeshShape(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
               const Handle(IMeshTools_MeshAlgoFactory) & algos);

}  // namespace quilmora::kernel
