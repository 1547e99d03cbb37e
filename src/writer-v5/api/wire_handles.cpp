// wire_handles.cpp: the trace lines, the writer and the journal record of each handle.
#include "writer-v5/api/wire_handles.h"

#include "writer-v5/api/handle_support.h"
#include "writer-v5/api/session.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/entities/axis_system.h"
#include "writer-v5/entities/wires.h"

namespace quilmora::writer {

// Creates points, curves and axis systems from a caller's geometry. Each CreateEntity wraps its
// arguments in callbacks, one that makes the entity and one that builds its journal record, and
// the wires add one for the trace; Create or Make then runs the call with them. The callbacks hold
// the arguments by reference, so they are good only while the call lasts. Cleaned names go to the
// entities, and geometry is left to the entity classes except for the right angles of an axis
// system.
int CQNRPoint3D::CreateEntity(const Vec3& point, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Point", point).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CPoint3D::CreateEntity(part, point, CleanName(name).Text());
  };
  // The journal gets the point's name as the caller gave it; the other handles here clean it
  // first.
  return Create(trace, create, [&] { return WriteXmlPoint3D(point, name); });
}

int CQNRLine3D::CreateEntity(const Vec3& start, const Vec3& end, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("StartPoint", start).Argument("EndPoint", end).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CLine3D::CreateEntity(part, start, end, CleanName(name).Text());
  };
  // Refused() is read when the record is built, because it stands inside the callback.
  return Create(trace, create,
                [&] { return WriteXmlLine3D(start, end, CleanName(name).ForJournal(Refused())); });
}

int CQNRCircle3D::CreateEntity(const CircleData& circle, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Center", circle.centre).Argument("OriginOfPlane", circle.plane.origin);
    log.Argument("UVecerOfPlane", circle.plane.uVector);
    log.Argument("VVecerOfPlane", circle.plane.vVector);
    log.Argument("Radius", circle.radius).Argument("StartAngle", circle.degrees.low);
    log.Argument("EndAngle", circle.degrees.high).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CCircle3D::CreateEntity(part, circle, CleanName(name).Text());
  };
  return Create(trace, create,
                [&] { return WriteXmlCircle3D(circle, CleanName(name).ForJournal(Refused())); });
}

// xRadius is traced as MajorRadius and yRadius as MinorRadius, whichever is the larger.
int CQNREllipse3D::CreateEntity(const EllipseData& ellipse, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("Center", ellipse.centre).Argument("UVector", ellipse.plane.uVector);
    log.Argument("VVector", ellipse.plane.vVector).Argument("MajorRadius", ellipse.xRadius);
    log.Argument("MinorRadius", ellipse.yRadius).Argument("StartAngle", ellipse.degrees.low);
    log.Argument("EndAngle", ellipse.degrees.high).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CEllipse3D::CreateEntity(part, ellipse, CleanName(name).Text());
  };
  return Create(trace, create,
                [&] { return WriteXmlEllipse3D(ellipse, CleanName(name).ForJournal(Refused())); });
}

// Trace and journal show only the number of members; the members themselves go to
// CCompositeCurve3D alone. The span does not own them, so the caller's array must outlive the
// call.
int CQNRCompositeCurve::CreateEntity(std::span<const CurveMember> members, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("NumberOfCurves", static_cast<int>(members.size())).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CCompositeCurve3D::CreateEntity(part, members, CleanName(name).Text());
  };
  return Create(trace, create, [&] {
    return WriteXmlCompositeCurve(static_cast<int>(members.size()),
                                  CleanName(name).ForJournal(Refused()));
  });
}

int CQNRBSpline3D::CreateEntity(const BSplineCurveData& curve, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    TraceKnots(log, "Degree", "NumberOfKnots", curve.knots);
    TracePoles(log, curve);
    log.Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CBSpline::CreateEntity(part, curve, CleanName(name).Text());
  };
  return Create(trace, create,
                [&] { return WriteXmlBSpline3D(curve, CleanName(name).ForJournal(Refused())); });
}

int CQNRAxisSystem::CreateEntity(const Transform& frame, EntityName name, bool inBody) {
  const auto make = [&] {
    // Tested before a document is looked for, so a skewed frame gets this status even when no
    // document could take it.
    if (!CAxisSystem::AreAtRightAngles(frame)) return status::kAxesNotPerpendicular;
    std::optional<AxisSystemHome> home;
    // An axis system can live in a part or in a CGR document, so its home is found here.
    // CurrentPart is null unless a part is current, and dynamic_cast gives null for a null pointer
    // or another kind of document; home then stays empty and the call returns kRefused.
    if (CCatV5Part* part = CurrentPart()) home.emplace(part->Tree(), part->Entities());
    if (auto* cgr = dynamic_cast<CCatV5CGR*>(CurrentDocument())) home.emplace(cgr->AxisSystems());
    return home ? CAxisSystem::CreateEntity(*home, frame, CleanName(name).Text(), inBody)
                : status::kRefused;
  };
  // Make is used in place of Create because the callback takes no part; the null first argument
  // stands where the other handles pass their trace.
  return Make(nullptr, make,
              [&] { return WriteXmlAxisSystem(frame, CleanName(name).ForJournal()); });
}

}  // namespace quilmora::writer
