// surface_handles.cpp: the trace lines, the writer and the journal record of each handle.
#include "writer-v5/api/surface_handles.h"

#include "writer-v5/api/handle_support.h"
#include "writer-v5/entities/standalone_surfaces.h"
#include "writer-v5/entities/surfaces.h"

namespace quilmora::writer {
namespace {

void TraceFrame(const CallTrace& log, std::string_view originLabel, const Transform& frame) {
  log.Argument(originLabel, frame.origin).Argument("XVector", frame.x);
  log.Argument("YVector", frame.y).Argument("ZVector", frame.z);
}

// `second` is "Length" or "GenAngle".
void TraceExtent(const CallTrace& log, Interval sweep, const std::string& second, Interval range) {
  log.Argument("StartSweepAngle", sweep.low).Argument("EndSweepAngle", sweep.high);
  log.Argument("Start" + second, range.low).Argument("End" + second, range.high);
}

void TraceStandalone(const CallTrace& log, bool standalone, EntityName name) {
  log.Argument("FlagOfStandalone", standalone).Argument("EntityName", name);
}

template <class Surface, class Data>
auto SurfaceOrSheet(const Data& data, bool standalone, EntityName name) {
  return [&data, standalone, name](CCatV5Part& part) {
    const int surface = Surface::CreateEntity(part.Entities(), data);
    if (surface < 0 || !standalone) return surface;
    return CreateStandaloneSheet(part, surface, BorderOf(data), CleanName(name).Text());
  };
}

}  // namespace

int CQNRPlanarSurface::CreateEntity(const PlaneFrame& plane, bool isDatum, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Origin", plane.origin);
    log.Argument("UVector", plane.uVector).Argument("VVector", plane.vVector);
    log.Argument("DatumPlanFlag", isDatum).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return isDatum ? CreateDatumPlane(part, plane, CleanName(name).Text())
                   : CPlanarSurface::CreateEntity(part.Entities(), plane);
  };
  return Create(trace, create, [&] {
    return WriteXmlPlanarSurface(plane, isDatum, CleanName(name).ForJournal());
  });
}

int CQNRCylindricalSurface::CreateEntity(const CylinderData& cylinder, bool standalone,
                                         EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("OriginOfPlane", cylinder.base.origin);
    log.Argument("UVectorOfPlane", cylinder.base.uVector);
    log.Argument("VVectorOfPlane", cylinder.base.vVector);
    TraceExtent(log.Argument("Radius", cylinder.radius), cylinder.sweep, "Length", cylinder.length);
    TraceStandalone(log, standalone, name);
  };
  return Create(trace, SurfaceOrSheet<CCylindricalSurface>(cylinder, standalone, name),
                [&] { return WriteXmlCylindricalSurface(cylinder, standalone, name); });
}

int CQNRConicalSurface::CreateEntity(const ConeData& cone, bool standalone, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    TraceFrame(log, "Origin", cone.frame);
    log.Argument("SlantAngle", cone.slantAngle).Argument("Radius", cone.radius);
    TraceExtent(log, cone.sweep, "Length", cone.length);
    TraceStandalone(log, standalone, name);
  };
  return Create(trace, SurfaceOrSheet<CConicalSurface>(cone, standalone, name),
                [&] { return WriteXmlConicalSurface(cone, standalone, name); });
}

int CQNRSphericalSurface::CreateEntity(const SphereData& sphere, bool standalone, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    TraceFrame(log, "Center", sphere.frame);
    TraceExtent(log.Argument("Radius", sphere.radius), sphere.sweep, "GenAngle", sphere.generator);
    TraceStandalone(log, standalone, name);
  };
  return Create(trace, SurfaceOrSheet<CSphericalSurface>(sphere, standalone, name), [&] {
    return WriteXmlSphericalSurface(sphere, standalone, CleanName(name).ForJournal());
  });
}

int CQNRToroidalSurface::CreateEntity(const TorusData& torus, bool standalone, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    TraceFrame(log, "Origin", torus.frame);
    log.Argument("Radius", torus.radius).Argument("GenRadius", torus.generatorRadius);
    TraceExtent(log, torus.sweep, "GenAngle", torus.generator);
    TraceStandalone(log, standalone, name);
  };
  return Create(trace, SurfaceOrSheet<CToroidalSurface>(torus, standalone, name), [&] {
    return WriteXmlToroidalSurface(torus, standalone, CleanName(name).ForJournal());
  });
}

int CQNRBSplineSurface::CreateEntity(const BSplineSurfaceData& surface) {
  const auto trace = [&](const CallTrace& log) {
    TraceKnots(log, "U_Degree", "NumberOfUKnots", surface.u);
    TraceKnots(log, "V_Degree", "NumberOfVKnots", surface.v);
    TracePoles(log, surface);
  };
  const auto create = [&](CCatV5Part& part) {
    return CBSplineSurface::CreateEntity(part.Entities(), surface);
  };
  return Create(trace, create, [&] { return WriteXmlBSplineSurface(surface); });
}

}  // namespace quilmora::writer
