// shapes.cpp: every solid is sewn from one sheet for each face.
#include "shapes.h"

#include <cmath>
#include <stdexcept>

#include "translation/kernel_calls.h"

namespace quilmora::examples {
namespace {

using namespace translation;

// Builds solids and assemblies through the kernel's C calls, then names, colours and saves them.
// Prism turns corners and holes into loops of Sides; Extruded makes two caps and one wall for each
// Side, and Sewn joins the sheets into a single solid. Callers give millimetres, and lengths are
// scaled by kMetres only where they enter a kernel call, so a helper that returns a Loop still
// works in millimetres. A failed call becomes an exception through Check, and a kernel session
// must be running throughout.
constexpr double kMetres = 1e-3;
// Already in metres, and shared by trimming and sewing: 0.0001 mm.
constexpr double kGap = 1e-7;
constexpr Vec3 kUp{0, 0, 1};
constexpr PK_INTERVAL_t kTurn{0, kTwoPi};

void Check(PK_ERROR_code_t code) {
  if (code != PK_ERROR_no_errors) throw std::runtime_error(PK_ERROR_ask_last_message());
}

// Suits kernel calls that return the new entity through their last argument, which is added here.
template <class Call, class... Arguments>
PK_ENTITY_t Make(Call call, Arguments... arguments) {
  PK_ENTITY_t made = PK_ENTITY_null;
  Check(call(arguments..., &made));
  return made;
}

// Form is deduced from the call's signature alone, so a bare braced list can be passed as the
// form.
template <class Form>
PK_ENTITY_t Create(PK_ERROR_code_t (*call)(const Form*, PK_ENTITY_t*), const Form& form) {
  return Make(call, &form);
}

Vec3 At(Vec2 point, double z = 0) { return {point.x, point.y, z}; }

// Only the origin is scaled; the other two are directions.
PK_AXIS2_sf_t Frame(const Vec3& origin, const Vec3& axis = kUp, const Vec3& reference = {1, 0, 0}) {
  return {ToKernel(origin * kMetres), ToKernel(axis), ToKernel(reference)};
}

// A piece of an outline: an anticlockwise arc about `origin`, or with no radius a line from there.
struct Side {
  Vec2 origin;
  Vec2 direction;  // Along the line, or to the start of the arc.
  double extent;   // Its length, or its angle.
  double radius = 0;

  // A circle's parameter is its angle, a line's is its length in metres: 80 mm gives 0 to 0.08.
  PK_INTERVAL_t Range() const { return {0, radius > 0 ? extent : extent * kMetres}; }

  PK_CURVE_t Curve(double z) const {
    if (radius > 0)
      return Create(PK_CIRCLE_create, {Frame(At(origin, z), kUp, At(direction)), radius * kMetres});
    return Create(PK_LINE_create, {{ToKernel(At(origin, z) * kMetres), ToKernel(At(direction))}});
  }

  PK_BODY_t Wall(double height) const {
    const Vec3 along = At(direction);
    // For a side heading along x, the plane's normal is -y, outwards from an anticlockwise
    // outline. Its u then runs along the side and its v upwards, which is what the box below
    // measures.
    const PK_SURF_t surface =
        radius > 0 ? Create(PK_CYL_create, {Frame(At(origin), kUp, along), radius * kMetres})
                   : Create(PK_PLANE_create, {Frame(At(origin), Cross(along, kUp), along)});
    return Make(PK_SURF_make_sheet_body, surface, PK_UVBOX_t{Range(), {0, height * kMetres}});
  }
};

using Loop = std::vector<Side>;

Loop Ring(Vec2 centre, double radius) { return {{centre, {1, 0}, kTwoPi, radius}}; }

// Gives each corner its arc, if it has a fillet, followed by the line to the next corner. The
// outline closes by itself, so the first corner is not repeated at the end.
Loop Rounded(const std::vector<Corner>& corners) {
  const auto corner = [&](std::size_t i) { return corners[i % corners.size()]; };
  const auto heading = [&](std::size_t i) { return Normalized(corner(i + 1).at - corner(i).at); };
  // Positive for a left turn, negative for a right one.
  const auto turn = [&](std::size_t i) {
    return std::atan2(Cross(heading(i - 1), heading(i)), Dot(heading(i - 1), heading(i)));
  };
  // How far from the corner the fillet touches each line: a fillet of 5 at a right angle takes 5
  // off both.
  const auto setback = [&](std::size_t i) {
    return corner(i).fillet * std::tan(std::abs(turn(i)) / 2);
  };

  Loop sides;
  // Starts at 1 because turn asks for i - 1, which would wrap round at 0; corner takes i modulo
  // the count.
  for (std::size_t i = 1; i <= corners.size(); ++i) {
    const Vec2 start = corner(i).at + heading(i) * setback(i);
    if (const double radius = corner(i).fillet; radius > 0) {
      const Vec2 inwards = Vec2{-heading(i).y, heading(i).x} * (turn(i) > 0 ? 1 : -1);
      const Vec2 centre = start + inwards * radius;
      // Arcs run anticlockwise, so a left turn starts on the incoming line and a right turn on the
      // outgoing one. Coming along x to (80, 0) and leaving along y with a fillet of 5, the centre
      // is (75, 5) and the arc starts at (75, 0).
      const Vec2 arcStart = turn(i) > 0 ? corner(i).at - heading(i - 1) * setback(i) : start;
      sides.push_back({centre, Normalized(arcStart - centre), std::abs(turn(i)), radius});
    }
    // The start is already past this corner's fillet, so only the next one's is taken off: 20 mm
    // between two fillets of 5 leaves 10.
    sides.push_back({start, heading(i), Distance(start, corner(i + 1).at) - setback(i + 1)});
  }
  return sides;
}

PK_BODY_t Cap(const std::vector<Loop>& loops, double z) {
  std::vector<PK_CURVE_t> curves;
  std::vector<PK_INTERVAL_t> ranges;
  // One entry for each curve, in step with the other two lists; equal ids make up one boundary,
  // the outline or a hole.
  std::vector<int> loopIds;
  for (int id = 0; id < CountOf(loops); ++id) {
    for (const Side& side : loops[id]) {
      curves.push_back(side.Curve(z));
      ranges.push_back(side.Range());
      loopIds.push_back(id);
    }
  }
  const PK_SURF_trim_data_t data{CountOf(curves), curves.data(), ranges.data(), loopIds.data()};
  PK_BODY_t sheet = PK_ENTITY_null;
  PK_SURF_trim_state_t state = 0;
  Check(PK_SURF_make_sheet_trimmed(Create(PK_PLANE_create, {Frame({0, 0, z})}), &data, kGap, &sheet,
                                   &state));
  return sheet;
}

PK_BODY_t Sewn(const std::vector<PK_BODY_t>& sheets) {
  const PK_BODY_sew_bodies_o_t options{PK_BODY_sewing_solid};
  PK_BODY_sew_bodies_r_t results{};
  Check(PK_BODY_sew_bodies(CountOf(sheets), sheets.data(), kGap, &options, &results));
  const std::vector<PK_BODY_t> bodies = TakeArray(results.n_sewn, results.sewn);
  // Freed before the check below, so that a throw does not leak them.
  PK_MEMORY_free(results.unsewn);
  PK_MEMORY_free(results.problems);
  if (bodies.size() != 1 || results.n_unsewn + results.n_problems > 0)
    throw std::runtime_error("the faces do not close");
  // Sewing may leave edges with a tolerance of their own; this asks for exact ones again.
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, bodies[0]))
    Check(PK_EDGE_reset_precision(edge));
  Check(PK_TOPOL_delete_redundant(bodies[0]));
  return bodies[0];
}

PK_BODY_t Extruded(const std::vector<Loop>& loops, double height) {
  std::vector<PK_BODY_t> sheets{Cap(loops, 0), Cap(loops, height)};
  for (const Loop& loop : loops)
    for (const Side& side : loop) sheets.push_back(side.Wall(height));
  return Sewn(sheets);
}

// For surfaces that close on themselves, as a sphere or torus does; an open one makes Sewn throw.
PK_BODY_t WholeSurface(PK_SURF_t surface) {
  return Sewn(
      {Make(PK_SURF_make_sheet_body, surface, Ask<PK_UVBOX_t>(PK_SURF_ask_uvbox, surface))});
}

// The attribute starts empty; the caller fills its field 0.
PK_ATTRIB_t NewAttribute(PK_ENTITY_t entity, const char* definition) {
  return Make(PK_ATTRIB_create_empty, entity, Make(PK_ATTDEF_find, definition));
}

}  // namespace

PK_BODY_t Prism(const std::vector<Corner>& outline, double height, const std::vector<Hole>& holes) {
  std::vector<Loop> loops{Rounded(outline)};
  for (const Hole& hole : holes) loops.push_back(Ring(hole.centre, hole.radius));
  return Extruded(loops, height);
}

PK_BODY_t Cylinder(double radius, double height) { return Extruded({Ring({}, radius)}, height); }

PK_BODY_t Cone(double radius, double height) {
  // The kernel's cone widens along its axis.
  const PK_SURF_t cone =
      Create(PK_CONE_create, {Frame({}, -kUp), radius * kMetres, std::atan2(radius, height)});
  return Sewn({Cap({Ring({}, radius)}, 0),
               Make(PK_SURF_make_sheet_body, cone, PK_UVBOX_t{kTurn, {-height * kMetres, 0}})});
}

PK_BODY_t Sphere(double radius) {
  return WholeSurface(Create(PK_SPHERE_create, {Frame({}), radius * kMetres}));
}

PK_BODY_t Torus(double majorRadius, double minorRadius) {
  return WholeSurface(
      Create(PK_TORUS_create, {Frame({}), majorRadius * kMetres, minorRadius * kMetres}));
}

PK_ASSEMBLY_t Assembly(const std::vector<Placed>& instances) {
  const PK_ASSEMBLY_t assembly = Make(PK_ASSEMBLY_create_empty);
  // Taken by value, so that scaling the origin leaves the caller's placement alone.
  for (auto [part, placement] : instances) {
    placement.origin *= kMetres;
    Create(PK_INSTANCE_create, {assembly, Create(PK_TRANSF_create, ToKernel(placement)), part});
  }
  return assembly;
}

PK_ASSEMBLY_t Grid(PK_PART_t part, int count, double pitch) {
  // Five instances make rows of three, with the fifth at (pitch, pitch). With none, the loop never
  // divides by the zero this gives.
  const int perRow = static_cast<int>(std::ceil(std::sqrt(count)));
  std::vector<Placed> instances;
  for (int i = 0; i < count; ++i)
    instances.push_back({part, {.origin = {pitch * (i % perRow), pitch * (i / perRow), 0}}});
  return Assembly(instances);
}

PK_ENTITY_t Named(PK_ENTITY_t entity, const std::string& name) {
  Check(PK_ATTRIB_set_string(NewAttribute(entity, PK_ATTDEF_name), 0, name.c_str()));
  return entity;
}

PK_ENTITY_t Coloured(PK_ENTITY_t entity, Rgb colour) {
  // Bytes become fractions: 255, 140, 0 is stored as 1, 0.549, 0.
  const double values[] = {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0};
  Check(PK_ATTRIB_set_doubles(NewAttribute(entity, PK_ATTDEF_colour), 0, 3, values));
  return entity;
}

// Chooses faces by the class of their surface: PK_CLASS_cyl takes in a prism's round holes and its
// fillets alike.
PK_BODY_t ColourFaces(PK_BODY_t body, PK_CLASS_t surfaceClass, Rgb colour) {
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, body)) {
    PK_SURF_t surface = PK_ENTITY_null;
    Check(PK_FACE_ask_oriented_surf(face, &surface, nullptr));
    if (Ask(PK_ENTITY_ask_class, surface) == surfaceClass) Coloured(face, colour);
  }
  return body;
}

void Save(PK_PART_t part, const os::Path& file) {
  const PK_PART_transmit_o_t options{PK_transmit_format_text};
  Check(PK_PART_transmit(1, &part, file.c_str(), &options));
}

}  // namespace quilmora::examples
