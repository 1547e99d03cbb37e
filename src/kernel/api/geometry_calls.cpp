// geometry_calls.cpp: the entry points for points, and for curves and surfaces of any kind.
#include <quilmora/kernel/geometry.h>

#include "kernel/api/guard.h"
#include "kernel/geometry/analytic.h"
#include "kernel/geometry/moved.h"
#include "kernel/topology/build.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// Both callers run this inside Making, so a point created here is undone if anything after it
// throws.
Tag AddPoint(Session& session, const Vec3& position) {
  PointEntity& point = session.store.Create<PointEntity>();
  point.position = position;
  return point.tag;
}

}  // namespace

PK_ERROR_code_t PK_VECTOR_normalise(PK_VECTOR_t vector, PK_VECTOR_t* unit) {
  // Caught rather than InSession: this is plain arithmetic, so it works with no session running.
  return Caught([&] {
    const Vec3 result = Normalized(FromC(vector));
    // Normalized signals a vector without length by a zero result. The test comes before the
    // write, so on this failure *unit keeps what it held. The vector (0, 3, 4) passes and gives
    // (0, 0.6, 0.8).
    Require(result != Vec3{}, PK_ERROR_bad_value, "the vector has no length");
    Arg(unit) = ToC(result);
  });
}

PK_ERROR_code_t PK_VECTOR_perpendicular(PK_VECTOR_t axis, PK_VECTOR_t vector,
                                        PK_VECTOR_t* perpendicular) {
  // The answer is the x axis of a frame built about the axis with the vector as its reference
  // direction. No session is needed.
  return Caught([&] { Arg(perpendicular) = ToC(MakeFrame({}, FromC(axis), FromC(vector)).x); });
}

PK_ERROR_code_t PK_POINT_create(PK_VECTOR_t position, PK_POINT_t* point) {
  return Making(point, [&](Session& session) { return AddPoint(session, FromC(position)); });
}

PK_ERROR_code_t PK_POINT_ask(PK_POINT_t point, PK_VECTOR_t* position) {
  return Asking<PointEntity>(point, position, [](auto* asked) { return ToC(asked->Position()); });
}

PK_ERROR_code_t PK_POINT_ask_part(PK_POINT_t point, PK_PART_t* part) {
  // Answers with the body whose vertex lies at this point, or null for a point that belongs to no
  // vertex or whose vertex is found in no body. The body is searched for among the members of the
  // vertex's partition, nearest tags first.
  return Asking<PointEntity>(point, part, [](const PointEntity* asked) -> Tag {
    if (!asked->vertex) return PK_ENTITY_null;
    // A vertex does not know its body, but nearly always was made just after it.
    const std::vector<Entity*>& members = asked->vertex->partition->members;
    // The binary search relies on the members being in ascending order of tag.
    const auto place = std::ranges::lower_bound(members, asked->vertex->tag, {}, &Entity::tag);
    // The list can hold members that are no longer alive, so that is tested before the member is
    // looked at as a body.
    const auto holdsVertex = [&](const Entity* member) {
      const Body* body = member->alive ? As<Body>(member) : nullptr;
      return body && std::ranges::count(VerticesOf(body), asked->vertex) > 0;
    };
    // Walks down from the vertex towards lower tags. With a body tagged 10, a shell 11 and the
    // vertex 12, it looks at 11 and then finds the body at 10.
    const auto before = std::find_if(std::reverse_iterator(place), members.rend(), holdsVertex);
    if (before != members.rend()) return (*before)->tag;
    // Bodies with higher tags than the vertex come last, again from the nearest outwards.
    const auto after = std::find_if(place, members.end(), holdsVertex);
    return after == members.end() ? PK_ENTITY_null : (*after)->tag;
  });
}

PK_ERROR_code_t PK_POINT_make_minimum_body(PK_POINT_t point, PK_BODY_t* body) {
  return Making(body, [&](Session& session) {
    Store& store = session.store;
    // The point is only read: the body gets a new vertex at the same position, and the given point
    // is not tied to it.
    const Vec3 position = session.Get<PointEntity>(point)->Position();
    const Body& made = MakeBody(store, PK_BODY_type_minimum);
    // The shell has no faces or edges here, so its one vertex hangs on it as the acorn.
    AddShell(store, made.regions.front()).acorn = &MakeVertex(store, position);
    return made.tag;
  });
}

PK_ERROR_code_t PK_CURVE_ask_interval(PK_CURVE_t curve, PK_INTERVAL_t* interval) {
  return InSession(
      [&](Session& session) { Arg(interval) = ToC(session.GetCurve(curve)->Param().range); });
}

PK_ERROR_code_t PK_CURVE_eval(PK_CURVE_t curve, double t, PK_VECTOR_t* position,
                              PK_VECTOR_t* derivative) {
  return InSession([&](Session& session) {
    // A bare double does not pass through FromC, so it needs its own test.
    Require(std::isfinite(t), PK_ERROR_bad_value, "the parameter is not finite");
    const CurvePoint at = session.GetCurve(curve)->Evaluate(t);
    // The position is required, while a null derivative means that the caller does not want one.
    Arg(position) = ToC(at.point);
    if (derivative) *derivative = ToC(at.derivative);
  });
}

PK_ERROR_code_t PK_CURVE_parameterise_vector(PK_CURVE_t curve, PK_VECTOR_t position, double* t) {
  return InSession(
      [&](Session& session) { Arg(t) = session.GetCurve(curve)->Invert(FromC(position)); });
}

PK_ERROR_code_t PK_CURVE_find_length(PK_CURVE_t curve, PK_INTERVAL_t interval, double* length) {
  return InSession([&](Session& session) {
    // FromC refuses an interval that runs backwards, unlike PathFromC, which swaps its ends.
    Arg(length) = CurveLength(*session.GetCurve(curve), FromC(interval));
  });
}

PK_ERROR_code_t PK_CURVE_make_curve_reversed(PK_CURVE_t curve, PK_CURVE_t* reversed) {
  return Making(reversed, [&](Session& session) {
    return session.AddGeometry(Reversed(*session.GetCurve(curve)));
  });
}

PK_ERROR_code_t PK_SURF_ask_params(PK_SURF_t surf, PK_PARAM_sf_t params[2]) {
  return InSession([&](Session& session) {
    const SurfacePtr surface = session.GetSurface(surf);
    // Tests the array pointer once, before the loop indexes it.
    Arg(params);
    for (const int axis : {kU, kV})
      params[axis] = {ToC(surface->Param(axis).range),
                      surface->Param(axis).closed ? PK_PARAM_periodic_yes : PK_PARAM_periodic_no};
  });
}

PK_ERROR_code_t PK_SURF_ask_uvbox(PK_SURF_t surf, PK_UVBOX_t* box) {
  return InSession([&](Session& session) { Arg(box) = ToC(session.GetSurface(surf)->Range()); });
}

PK_ERROR_code_t PK_SURF_eval(PK_SURF_t surf, PK_UV_t uv, PK_VECTOR_t* position) {
  return InSession(
      [&](Session& session) { Arg(position) = ToC(session.GetSurface(surf)->Point(FromC(uv))); });
}

PK_ERROR_code_t PK_SURF_parameterise_vector(PK_SURF_t surf, PK_VECTOR_t position, PK_UV_t* uv) {
  return InSession([&](Session& session) {
    const Foot foot = session.GetSurface(surf)->Project(FromC(position));
    // Project gives the foot on the surface even for a position off it, so the distance decides.
    // With a precision of 0.001, a position 0.002 away is refused and *uv is left untouched.
    Require(Distance(foot.point, FromC(position)) <= session.precision, PK_ERROR_not_on_geometry,
            "the position is not on the surface");
    Arg(uv) = ToC(foot.uv);
  });
}

PK_ERROR_code_t PK_GEOM_transform(PK_GEOM_t geom, PK_TRANSF_t transf, PK_GEOM_t* moved) {
  return Making(moved, [&](Session& session) {
    const Transform& motion = session.Get<Placement>(transf)->transform;
    // Points are handled first because they are entities of their own and do not go through
    // GetGeometry.
    if (const PointEntity* point = As<PointEntity>(session.GetEntity(geom)))
      return AddPoint(session, motion.Point(point->Position()));
    GeometryMover mover(motion);
    const auto geometry = session.GetGeometry<Geometry>(geom);
    // What is neither a point nor a curve is fetched again as a surface. The result is added as
    // new geometry under its own tag.
    if (const auto curve = std::dynamic_pointer_cast<const Curve>(geometry))
      return session.AddGeometry(mover.Move(curve).curve);
    return session.AddGeometry(mover.Move(session.GetSurface(geom)).surface);
  });
}

PK_ERROR_code_t PK_GEOM_transform_2(PK_GEOM_t geom, PK_TRANSF_t transf, PK_GEOM_t* moved) {
  return PK_GEOM_transform(geom, transf, moved);
}
