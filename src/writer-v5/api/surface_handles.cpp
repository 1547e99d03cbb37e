// surface_handles.cpp: the handles of surfaces. A kind of surface that can stand alone is one
// shape struct and the members of its SurfaceKind here: its trace lines, journal record, refusal,
// checks, record and border.
#include "writer-v5/api/surface_handles.h"

#include "writer-v5/api/handle_support.h"
#include "writer-v5/entities/standalone_surfaces.h"
#include "writer-v5/entities/surfaces.h"
#include "writer-v5/geometry/shape_records.h"

namespace quilmora::writer {
namespace {

// Turns a caller's plane, cylinder, cone, sphere, torus or B-spline shape into a surface of a
// part, with a trace and a journal record of the call. For the four kinds that can stand alone,
// one CreateEntity template takes what is particular from SurfaceKind<Shape>: Check runs first,
// then Encode builds the record for the store, and Border is asked for only when a sheet body is
// wanted. Planes and B-splines have their own handles, which go straight to the entity functions.
void TraceFrame(const CallTrace& log, std::string_view originLabel, const Transform& frame) {
  log.Argument(originLabel, frame.origin).Argument("XVector", frame.x);
  log.Argument("YVector", frame.y).Argument("ZVector", frame.z);
}

// `second` is "Length" or "GenAngle".
void TraceExtent(const CallTrace& log, Interval sweep, const std::string& second, Interval range) {
  log.Argument("StartSweepAngle", sweep.low).Argument("EndSweepAngle", sweep.high);
  log.Argument("Start" + second, range.low).Argument("End" + second, range.high);
}

constexpr double Degrees(double radians) { return radians * (180 / kPi); }

// The last test multiplies degrees, not radians, by the radius, so a small radius needs a wider
// sweep: at radius 0.05, a sweep of 0.1 degrees gives 0.005 and is refused, while 0.3 degrees
// gives 0.015. From radius 0.1 upwards it adds nothing to the 0.1 degree floor.
bool IsWideEnough(double radius, Interval sweep) {
  const double degrees = Degrees(sweep.Length());
  return radius >= kMinRadius && degrees >= 0.1 && degrees * radius >= 0.01;
}

constexpr Vec2 kAlongU{1, 0}, kAlongV{0, 1};
constexpr double kApexRadius = 1e-14;

// For a border line that starts at a corner of the range: 5 to 15 becomes 0 to 10, to be run from
// a point at 5. A line that starts at 0 keeps its range as it is.
Interval FromZero(Interval range) { return {0, range.Length()}; }

// What a kind of surface is; only its specialisations below are defined.
template <class Shape>
struct SurfaceKind {
  static constexpr std::string_view kHandle = "";
  static void Trace(const CallTrace& log, const Shape& shape);
  static JournalRecord Journal(const Shape& shape, bool standalone, EntityName name);
  // kOk, or the kind's kRefusal: the API's status, one of its own, for a shape it cannot write.
  static int Check(const Shape& shape);
  static GeometryRecord Encode(const StreamProfile& profile, const Shape& shape);
  // The loop round its whole range, for a standalone sheet.
  static SurfaceBorder Border(const Shape& shape);
};

// u is radius * angle, v the height above the base.
template <>
struct SurfaceKind<CylinderData> {
  static constexpr std::string_view kHandle = "CQNRCylindricalSurface";
  static constexpr int kRefusal = -5024;

  static void Trace(const CallTrace& log, const CylinderData& cylinder) {
    log.Argument("OriginOfPlane", cylinder.base.origin);
    log.Argument("UVectorOfPlane", cylinder.base.uVector);
    log.Argument("VVectorOfPlane", cylinder.base.vVector);
    TraceExtent(log.Argument("Radius", cylinder.radius), cylinder.sweep, "Length", cylinder.length);
  }

  // StAn and EdAn are u values, not angles: radius 10 and a sweep from 0 to pi give 0 and 31.4159.
  // The binding takes the fields of CylinderData by position; sweep and length have the same type,
  // so reordering them there would swap them here without an error.
  static JournalRecord Journal(const CylinderData& cylinder, bool standalone, EntityName name) {
    const auto& [base, radius, sweep, length] = cylinder;
    XmlText plane, xml;
    plane.Element("Org", base.origin).Element("u", base.uVector).Element("v", base.vVector);
    xml.Element("PLN", plane).Element("Rad", radius);
    xml.Element("StAn", radius * sweep.low).Element("EdAn", radius * sweep.high);
    xml.Element("SA", standalone).Element("StLen", length.low).Element("EdLen", length.high);
    return {std::string(kHandle), xml, JournalName(name)};
  }

  static int Check(const CylinderData& cylinder) {
    const bool isSound = IsWideEnough(cylinder.radius, cylinder.sweep) && cylinder.sweep.low >= 0 &&
                         cylinder.length.Length() > 0;
    return isSound ? status::kOk : kRefusal;
  }

  // The height is not in the record: v gets the constant kSurfaceRange, and the real extent in v
  // comes in only with Border, for a standalone sheet. The order of the writes is the layout of
  // the record.
  static GeometryRecord Encode(const StreamProfile& profile, const CylinderData& cylinder) {
    const Interval around = Scaled(cylinder.sweep, cylinder.radius);
    RecordWriter out(profile);
    out.Doubles(cylinder.base.origin);
    if (profile.values.hasFlagBytes) out.Byte(kAllValuesFollow);
    out.Doubles(cylinder.base.uVector, cylinder.base.vVector, cylinder.radius, around,
                kSurfaceRange);
    if (profile.values.hasFlagBytes) out.Byte(kAllValuesFollow);
    out.Doubles(1.0, 1.0);
    if (profile.extendedRecords) out.Doubles(WindowStart(around, cylinder.radius));
    return out.Finish(record_type::kCylinder);
  }

  // A line is a start point, a direction and a range. With false read as "run against the
  // direction", the four join end to end: back along the top, down at u.low, forward along the
  // bottom, up at u.high. For radius 10, sweep 0 to pi/2 and length 5 to 15, the top starts at (0,
  // 15) and covers 0 to 15.708, and the u.low side starts at (0, 5) and covers 0 to 10.
  static SurfaceBorder Border(const CylinderData& cylinder) {
    const Interval u = Scaled(cylinder.sweep, cylinder.radius), v = cylinder.length;
    return {{{{{0, v.high}, kAlongU, u}, false},
             {{{u.low, v.low}, kAlongV, FromZero(v)}, false},
             {{{0, v.low}, kAlongU, u}},
             {{{u.high, v.low}, kAlongV, FromZero(v)}}}};
  }
};

// u is the angle, v the distance along a generator.
template <>
struct SurfaceKind<ConeData> {
  static constexpr std::string_view kHandle = "CQNRConicalSurface";
  static constexpr int kRefusal = -5025;

  static void Trace(const CallTrace& log, const ConeData& cone) {
    TraceFrame(log, "Origin", cone.frame);
    log.Argument("SlantAngle", cone.slantAngle).Argument("Radius", cone.radius);
    TraceExtent(log, cone.sweep, "Length", cone.length);
  }

  // CnAn is the complement of the slant angle, as in Encode: pi/6 is written as pi/3. StAn and
  // EdAn are plain angles, because u is not scaled on a cone.
  static JournalRecord Journal(const ConeData& cone, bool standalone, EntityName name) {
    XmlText xml = JournalFrame("Org", cone.frame);
    xml.Element("CnAn", kPi / 2 - cone.slantAngle).Element("Rad", cone.radius);
    xml.Element("StAn", cone.sweep.low).Element("EdAn", cone.sweep.high);
    xml.Element("StLen", cone.length.low).Element("EdLen", cone.length.high);
    return {std::string(kHandle), xml.Element("SA", standalone), JournalName(name)};
  }

  // Beyond pi/2 the complement that is stored turns negative: a slant of 2pi/3 gives -pi/6. A
  // radius of 0 is allowed and puts the apex at v = 0, so the sweep is tested as an angle only; an
  // arc length at that radius would be 0.
  static int Check(const ConeData& cone) {
    const bool isSound = 0 < cone.slantAngle && cone.slantAngle < kPi && cone.radius >= 0 &&
                         cone.sweep.low >= 0 && Degrees(cone.sweep.Length()) >= 0.01;
    return isSound ? status::kOk : kRefusal;
  }

  static GeometryRecord Encode(const StreamProfile& profile, const ConeData& cone) {
    RecordWriter out(profile);
    out.Doubles(cone.frame.origin, cone.frame.x, cone.frame.y, cone.frame.z);
    out.Doubles(kPi / 2 - cone.slantAngle, cone.radius, cone.sweep, cone.length);
    // The scales of u and v, the shift of v, and the period of u.
    return out.Doubles(1.0, 1.0, 0.0, 0.0, kTwoPi).Finish(record_type::kCone);
  }

  static SurfaceBorder Border(const ConeData& cone) {
    const Interval u = cone.sweep, v = cone.length;
    // At the apex the side v = 0 shrinks to a point, so the loop has three lines: up at u.high,
    // back along v.high, down at u.low.
    if (cone.radius < kApexRadius)
      return {{{{{u.high, 0}, kAlongV, {0, v.high}}},
               {{{u.low, v.high}, kAlongU, FromZero(u)}, false},
               {{{u.low, 0}, kAlongV, {0, v.high}}, false}}};
    return {{{{{u.low, v.low}, kAlongU, FromZero(u)}},
             {{{u.high, v.low}, kAlongV, FromZero(v)}},
             {{{u.low, v.high}, kAlongU, FromZero(u)}, false},
             {{{u.low, v.high}, -kAlongV, FromZero(v)}}}};
  }
};

// u is radius * longitude, v radius * latitude.
template <>
struct SurfaceKind<SphereData> {
  static constexpr std::string_view kHandle = "CQNRSphericalSurface";
  static constexpr int kRefusal = -5026;

  static void Trace(const CallTrace& log, const SphereData& sphere) {
    TraceFrame(log, "Center", sphere.frame);
    TraceExtent(log.Argument("Radius", sphere.radius), sphere.sweep, "GenAngle", sphere.generator);
  }

  static JournalRecord Journal(const SphereData& sphere, bool standalone, EntityName name) {
    XmlText xml = JournalFrame("Cen", sphere.frame, sphere.radius);
    xml.Element("Rad", sphere.radius);
    xml.Element("SwAnSt", sphere.sweep.low).Element("SwAnEd", sphere.sweep.high);
    xml.Element("StCrv", sphere.generator.low).Element("EdCrv", sphere.generator.high);
    return {std::string(kHandle), xml.Element("SA", standalone),
            JournalName(CleanName(name).ForJournal())};
  }

  static int Check(const SphereData& sphere) {
    return IsWideEnough(sphere.radius, sphere.sweep) ? status::kOk : kRefusal;
  }

  // The axes are written multiplied by the radius: unit axes and radius 10 give vectors of length
  // 10. Sweep and generator stay angles here, while Border gives the same limits as lengths.
  static GeometryRecord Encode(const StreamProfile& profile, const SphereData& sphere) {
    const Transform& frame = sphere.frame;
    const double radius = sphere.radius;
    RecordWriter out(profile);
    out.Doubles(frame.origin, frame.x * radius, frame.y * radius, frame.z * radius);
    out.Doubles(radius, sphere.sweep, sphere.generator, radius);
    if (profile.extendedRecords) out.Doubles(WindowStart(sphere.sweep, 1) * radius);
    return out.Finish(record_type::kSphere);
  }

  // The last two lines point backwards themselves and start at the far corner, hence FromZero and
  // no false. For radius 10 and the default generator, v runs from -15.708 to 15.708.
  static SurfaceBorder Border(const SphereData& sphere) {
    const Interval u = Scaled(sphere.sweep, sphere.radius),
                   v = Scaled(sphere.generator, sphere.radius);
    return {{{{{0, v.low}, kAlongU, u}},
             {{{u.high, 0}, kAlongV, v}},
             {{{u.high, v.high}, -kAlongU, FromZero(u)}},
             {{{u.low, v.high}, -kAlongV, FromZero(v)}}}};
  }
};

// u is radius * sweep angle, v generatorRadius * generator angle.
template <>
struct SurfaceKind<TorusData> {
  static constexpr std::string_view kHandle = "CQNRToroidalSurface";
  static constexpr int kRefusal = -5027;

  static void Trace(const CallTrace& log, const TorusData& torus) {
    TraceFrame(log, "Origin", torus.frame);
    log.Argument("Radius", torus.radius).Argument("GenRadius", torus.generatorRadius);
    TraceExtent(log, torus.sweep, "GenAngle", torus.generator);
  }

  static JournalRecord Journal(const TorusData& torus, bool standalone, EntityName name) {
    XmlText xml = JournalFrame("Org", torus.frame);
    xml.Element("TR", torus.radius).Element("GR", torus.generatorRadius);
    xml.Element("SwAnSt", torus.sweep.low).Element("SwAnEd", torus.sweep.high);
    xml.Element("GStAng", torus.generator.low).Element("GEdAng", torus.generator.high);
    xml.Element("SA", standalone).Element("CorePart", torus.corePart);
    return {std::string(kHandle), xml, JournalName(CleanName(name).ForJournal())};
  }

  // The sweep must run upwards, but the generator may run downwards, since only its size counts:
  // pi to 0 passes wherever 0 to pi does. Encode relies on the radius being above 0 after this
  // test.
  static int Check(const TorusData& torus) {
    const double sweep = torus.sweep.Length(), generator = std::abs(torus.generator.Length());
    const bool isSound = torus.radius >= 1.01e-4 && sweep >= 1e-4 &&
                         sweep * torus.radius >= kMinRadius &&
                         torus.generatorRadius >= kMinRadius && generator >= 1e-5 &&
                         generator * torus.generatorRadius >= kMinRadius;
    return isSound ? status::kOk : kRefusal;
  }

  static GeometryRecord Encode(const StreamProfile& profile, const TorusData& torus) {
    Interval generatorWindow = TurnAround(torus.generator);
    // Here the torus crosses its own axis, where radius + generatorRadius * cos(v) is 0. Radius 5
    // and generator radius 10 give onAxis = acos(-0.5) = 2pi/3: the outer part gets the window
    // -2pi/3 to 2pi/3, the core 2pi/3 to 4pi/3. In this branch the quotient stays between -1 and
    // 0, so acos is defined.
    if (torus.radius < torus.generatorRadius) {
      const double onAxis = std::acos(-torus.radius / torus.generatorRadius);
      generatorWindow =
          torus.corePart ? Interval{onAxis, kTwoPi - onAxis} : Interval{-onAxis, onAxis};
    }
    RecordWriter out(profile);
    out.Doubles(torus.frame.origin, torus.frame.x, torus.frame.y, torus.frame.z);
    out.Doubles(torus.radius, torus.generatorRadius);
    out.Doubles(torus.sweep, TurnAround(torus.sweep), torus.generator, generatorWindow);
    // The scales of u and v, and the shift of v.
    return out.Doubles(torus.radius, torus.generatorRadius, 0.0).Finish(record_type::kTorus);
  }

  // This loop goes round the opposite way from those of the other kinds: back along v.low, up at
  // u.low, forward along v.high, down at u.high. The final false is the border's own flag, which
  // the others leave at its default.
  static SurfaceBorder Border(const TorusData& torus) {
    const Interval u = Scaled(torus.sweep, torus.radius);
    const Interval v = Scaled(torus.generator, torus.generatorRadius);
    return {{{{{0, v.low}, kAlongU, u}, false},
             {{{u.low, 0}, kAlongV, v}},
             {{{0, v.high}, kAlongU, u}},
             {{{u.high, 0}, kAlongV, v}, false}},
            false};
  }
};

}  // namespace

template <class Shape>
CQNRSurfaceOf<Shape>::CQNRSurfaceOf() : CQNREntity(SurfaceKind<Shape>::kHandle) {}

template <class Shape>
int CQNRSurfaceOf<Shape>::CreateEntity(const Shape& shape, bool standalone, EntityName name) {
  using Kind = SurfaceKind<Shape>;
  const auto trace = [&](const CallTrace& log) {
    Kind::Trace(log, shape);
    log.Argument("FlagOfStandalone", standalone).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    // Checked before the store is touched, so a refused shape adds nothing to the part; its status
    // is returned in place of an id.
    if (const int result = Kind::Check(shape); result != status::kOk) return result;
    EntityStore& store = part.Entities();
    const int surface = AddSurface(store, Kind::Encode(store.Profile(), shape));
    // A negative result is a failure, passed on before a sheet is built on it.
    if (surface < 0 || !standalone) return surface;
    return CreateStandaloneSheet(part, surface, Kind::Border(shape), CleanName(name).Text());
  };
  return Create(trace, create, [&] { return Kind::Journal(shape, standalone, name); });
}

// The template's members are defined in this file, so other files can link only to the shapes
// instantiated here. A new shape needs its SurfaceKind specialisation above and its own line here.
template class CQNRSurfaceOf<CylinderData>;
template class CQNRSurfaceOf<ConeData>;
template class CQNRSurfaceOf<SphereData>;
template class CQNRSurfaceOf<TorusData>;

// A datum plane is made in the part under the cleaned name; a plain plane goes to the entity store
// as a surface, and its name reaches only the trace and the journal.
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
  // Refused() stands inside the callback so that it is read when the record is built; outside, it
  // would be read before create had run.
  return Create(trace, create, [&] {
    return WriteXmlPlanarSurface(plane, isDatum, CleanName(name).ForJournal(Refused()));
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
