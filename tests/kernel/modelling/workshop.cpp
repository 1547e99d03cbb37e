// workshop.cpp: each helper fails the test if the kernel refuses it.
#include "workshop.h"

#include <utility>

#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora::test {
namespace {

// One string for each file. The frustrum's functions are plain C pointers that can carry no state,
// so they share this list with the helpers below.
std::vector<std::string> transmitted;  // In this test.

PK_SESSION_frustrum_t WritingFrustrum() {
  PK_SESSION_frustrum_t frustrum{};
  frustrum.start = frustrum.stop = [](int* status) { *status = 0; };
  // Opening adds a string that already holds the header, and writing appends to the last one, so
  // one file is written at a time. The kernel gives part 2 as bytes with a length, which must be
  // used rather than looking for an end.
  frustrum.open_for_write = [](const int*, const int* format, const char*, const int*,
                               const char* part2, const int* length, int*, int* status) {
    transmitted.emplace_back() =
        "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\n**PARASOLID \n**PART1;FORMAT=" +
        std::string(*format == PK_FRU_format_text ? "text" : "binary") +
        ";GUISE=transmit;\n**PART2;" + std::string(part2, *length) +
        "\n**PART3;\n**END_OF_HEADER\n";
    *status = 0;
  };
  frustrum.write = [](const int*, const int*, const int* count, const char* bytes, int* status) {
    transmitted.back().append(bytes, *count);
    *status = 0;
  };
  // Received hands its bytes straight to the kernel, so an attempt to open a file for reading
  // means a test went wrong.
  frustrum.open_for_read = [](auto...) { ADD_FAILURE() << "nothing is to be read"; };
  frustrum.read = [](auto...) {};
  // An aborted file was never written.
  frustrum.close_file = [](const int*, const int*, const int* action, int* status) {
    if (*action == PK_FRU_close_abort && !transmitted.empty()) transmitted.pop_back();
    *status = 0;
  };
  return frustrum;
}

PK_AXIS2_sf_t ToC(const Frame& frame) {
  // Qualified, because inside the unnamed namespace this function hides the one that takes a Vec3.
  return {test::ToC(frame.origin), test::ToC(frame.axis), test::ToC(frame.reference)};
}

// The form's type is deduced from the call alone, which is what lets the callers pass a bare list
// in braces. If the kernel refuses, the test fails and the caller gets the null tag.
template <class Form>
PK_ENTITY_t Create(PK_ERROR_code_t (*call)(const Form*, PK_ENTITY_t*), const Form& form) {
  PK_ENTITY_t entity = PK_ENTITY_null;
  EXPECT_OK(call(&form, &entity));
  return entity;
}

// Copies an array that the kernel allocated and frees it at once, so callers have nothing to
// release. A count of 0 gives an empty vector.
template <class T>
std::vector<T> Taken(int count, T* items) {
  std::vector<T> copy(items, items + count);
  PK_MEMORY_free(items);
  return copy;
}

std::vector<double> Numbers(const std::vector<Vec3>& vectors) {
  std::vector<double> numbers;
  for (const Vec3& vector : vectors) numbers.insert(numbers.end(), {vector.x, vector.y, vector.z});
  return numbers;
}

}  // namespace

void Workshop::SetUp() {
  // The frustrum is registered before the session starts.
  const PK_SESSION_frustrum_t frustrum = WritingFrustrum();
  ASSERT_OK(PK_SESSION_register_frustrum(&frustrum));
  ASSERT_OK(PK_SESSION_start());
}

// The checker is slow to start, so it gets all of a test's bodies at once, numbered from 1.
void Workshop::TearDown() {
  EXPECT_OK(PK_SESSION_stop());
  // Removed with its files at the end of this function, so it must be declared before the checker
  // runs and outlive it.
  const os::TemporaryFolder folder;
  std::vector<std::string> words{CheckerFolder() / "check-transmit"};
  // Empties the list even if no checker is found, so that the next test starts with none.
  for (const std::string& file : std::exchange(transmitted, {})) {
    // The command itself is the first word, so the size is 1 for the first file: 1.x_t, 2.x_t and
    // so on.
    words.push_back(folder.GetPath() / (std::to_string(words.size()) + ".x_t"));
    WriteText(words.back(), file);
  }
  // With nothing transmitted, or no checker in its folder, the test ends here without this second
  // opinion.
  if (words.size() == 1 || !std::filesystem::exists(words.front())) return;
  const RunResult result = test::Run(words);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

PK_VECTOR_t ToC(const Vec3& vector) { return {vector.x, vector.y, vector.z}; }

Vec3 PointOn(PK_CURVE_t curve, double t) {
  PK_VECTOR_t point{};
  EXPECT_OK(PK_CURVE_eval(curve, t, &point, nullptr));
  return {point.x, point.y, point.z};
}

Vec3 PointOn(PK_SURF_t surface, Vec2 uv) {
  PK_VECTOR_t point{};
  EXPECT_OK(PK_SURF_eval(surface, {uv.x, uv.y}, &point));
  return {point.x, point.y, point.z};
}

PK_INTERVAL_t IntervalOf(PK_CURVE_t curve) {
  PK_INTERVAL_t interval{};
  EXPECT_OK(PK_CURVE_ask_interval(curve, &interval));
  return interval;
}

PK_SURF_t Plane(const Frame& frame) { return Create(PK_PLANE_create, {ToC(frame)}); }

PK_SURF_t Cylinder(const Frame& frame, double radius) {
  return Create(PK_CYL_create, {ToC(frame), radius});
}

PK_SURF_t Cone(const Frame& frame, double radius, double halfAngle) {
  return Create(PK_CONE_create, {ToC(frame), radius, halfAngle});
}

PK_SURF_t Sphere(const Frame& frame, double radius) {
  return Create(PK_SPHERE_create, {ToC(frame), radius});
}

PK_SURF_t Torus(const Frame& frame, double major, double minor) {
  return Create(PK_TORUS_create, {ToC(frame), major, minor});
}

PK_CURVE_t Line(const Vec3& origin, const Vec3& direction) {
  // The direction is made a unit vector, so the parameter measures length: (0, 1, 0.1) over 0 to 1
  // reaches y = 0.995, not 1.
  return Create(PK_LINE_create, {{ToC(origin), ToC(Normalized(direction))}});
}

PK_CURVE_t Circle(const Frame& frame, double radius) {
  return Create(PK_CIRCLE_create, {ToC(frame), radius});
}

// Coefficients go from the constant upwards, and the curve runs over 0 to 1. {{}, {1, 0, 0}, {0,
// 1, 0}} has degree 2 and is (t, t^2, 0). The list must not be empty, or the degree would be -1.
PK_CURVE_t Polynomial(const std::vector<Vec3>& coefficients) {
  const int degree = static_cast<int>(coefficients.size()) - 1;
  // The temporary list of numbers lives until the end of this whole statement, and so through the
  // call that reads it.
  return Create(PK_BCURVE_create_piecewise,
                {degree, 1, 3, PK_PIECEWISE_rep_polynomial, Numbers(coefficients).data()});
}

// Needs (degreeU + 1) * (degreeV + 1) coefficients, the powers of u running fastest: for degrees 1
// and 1 they belong to 1, u, v and u v.
PK_SURF_t PolynomialPatch(int degreeU, int degreeV, const std::vector<Vec3>& coefficients) {
  return Create(PK_BSURF_create_piecewise, {degreeU, degreeV, 1, 1, PK_PIECEWISE_rep_polynomial,
                                            Numbers(coefficients).data()});
}

Tags Polygon(const std::vector<Vec2>& corners) {
  Tags sides;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The last corner is joined to the first, so the sides close without the first corner being
    // repeated. Each side is its start plus a step, over 0 to 1.
    const Vec2 from = corners[i], step = corners[(i + 1) % corners.size()] - from;
    sides.push_back(Polynomial({{from.x, from.y, 0}, {step.x, step.y, 0}}));
  }
  return sides;
}

Tags Rectangle(Vec2 low, Vec2 high) {
  return Polygon({low, {high.x, low.y}, high, {low.x, high.y}});
}

Tags Ring(Vec2 centre, double radius, int arcs) {
  const PK_CURVE_t circle = Circle({{centre.x, centre.y, 0}}, radius);
  Tags pieces(arcs);
  for (int i = 0; i < arcs; ++i) {
    // Multiplied before it is divided, so the fraction is not lost to whole numbers. The end of
    // one arc and the start of the next come from the same expression and are the same number;
    // with four arcs, arc 1 runs from pi / 2 to pi.
    EXPECT_OK(PK_CURVE_make_bcurve_2(circle, {kTwoPi * i / arcs, kTwoPi * (i + 1) / arcs}, 1e-8,
                                     &pieces[i]));
  }
  return pieces;
}

// Takes curves in the u and v of the surface, one list for each loop, and embeds them before it
// trims.
PK_BODY_t Sheet(PK_SURF_t surface, const std::vector<Tags>& loops, double tolerance) {
  Tags curves;
  std::vector<PK_INTERVAL_t> intervals;
  std::vector<int> loopIds;
  for (int id = 0; id < std::ssize(loops); ++id) {
    for (const PK_CURVE_t uv : loops[id]) {
      EXPECT_OK(PK_CURVE_embed_in_surf_2(uv, surface, &curves.emplace_back()));
      intervals.push_back(IntervalOf(uv));
      loopIds.push_back(id);
    }
  }
  const PK_SURF_trim_data_t data{static_cast<int>(curves.size()), curves.data(), intervals.data(),
                                 loopIds.data()};
  PK_BODY_t body = PK_ENTITY_null;
  PK_SURF_trim_state_t state = 0;
  EXPECT_OK(PK_SURF_make_sheet_trimmed(surface, &data, tolerance, &body, &state));
  // A null body passes here only with the state for no area; with any other state the test fails.
  EXPECT_EQ(state, body ? PK_SURF_trim_state_ok : PK_SURF_trim_state_no_area);
  return body;
}

Tags BoxSheets(const Vec3& low, const Vec3& high) {
  Tags sheets;
  for (const int normal : {2, 0, 1}) {
    // Taken in cyclic order, so that axis, u and v are right-handed and the plane's own
    // coordinates equal those of space. With normal 0, u is y and v is z.
    const int u = (normal + 1) % 3, v = (normal + 2) % 3;
    for (const Vec3& side : {high, low}) {
      // Written out as zeros, since a Frame left to its defaults has an axis and a reference of
      // its own. The axis points the positive way on both sides of the box, so one sheet of each
      // pair faces inwards before sewing.
      Frame frame{{}, {}, {}};
      frame.origin[normal] = side[normal];
      frame.axis[normal] = frame.reference[u] = 1;
      sheets.push_back(Sheet(Plane(frame), {Rectangle({low[u], low[v]}, {high[u], high[v]})}));
    }
  }
  return sheets;
}

Sewn Sew(const Tags& sheets, double gapWidth) {
  const PK_BODY_sew_bodies_o_t options{PK_BODY_sewing_solid};
  PK_BODY_sew_bodies_r_t results{};
  EXPECT_OK(PK_BODY_sew_bodies(static_cast<int>(sheets.size()), sheets.data(), gapWidth, &options,
                               &results));
  // The three arrays of the result are freed as they are copied; of a problem group, just its kind
  // is kept.
  Sewn sewn{Taken(results.n_sewn, results.sewn), Taken(results.n_unsewn, results.unsewn)};
  for (const PK_BODY_problem_group_t& group : Taken(results.n_problems, results.problems))
    sewn.problems.push_back(group.problem);
  return sewn;
}

PK_BODY_t SewSolid(const Tags& sheets, double gapWidth) {
  const auto [sewn, unsewn, problems] = Sew(sheets, gapWidth);
  EXPECT_TRUE(sewn.size() == 1 && unsewn.empty() && problems.empty());
  // A sewing that went wrong has failed the test by now; this keeps the lines below from reading
  // an empty list.
  if (sewn.empty()) return PK_ENTITY_null;
  EXPECT_EQ(TypeOf(sewn.front()), PK_BODY_type_solid);
  return sewn.front();
}

void Tidy(PK_BODY_t body) {
  EXPECT_OK(PK_BODY_simplify_geom(body));
  // The edges are asked for and reset before the redundant ones are deleted, so each tag is still
  // alive when it is used.
  for (const PK_EDGE_t edge : Ask(PK_BODY_ask_edges, body))
    EXPECT_OK(PK_EDGE_reset_precision(edge));
  EXPECT_OK(PK_BODY_share_geom(body));
  EXPECT_OK(PK_TOPOL_delete_redundant(body));
}

Tags Ask(PK_ERROR_code_t (*call)(PK_ENTITY_t, int*, PK_ENTITY_t**), PK_ENTITY_t entity) {
  int count = 0;
  PK_ENTITY_t* tags = nullptr;
  EXPECT_OK(call(entity, &count, &tags));
  return Taken(count, tags);
}

PK_BODY_type_t TypeOf(PK_BODY_t body) {
  PK_BODY_type_t type = 0;
  EXPECT_OK(PK_BODY_ask_type(body, &type));
  return type;
}

PK_CLASS_t ClassOf(PK_ENTITY_t entity) {
  PK_CLASS_t entityClass = PK_CLASS_null;
  EXPECT_OK(PK_ENTITY_ask_class(entity, &entityClass));
  return entityClass;
}

double ToleranceOf(PK_EDGE_t edge) {
  double tolerance = -1;
  EXPECT_OK(PK_EDGE_ask_precision(edge, &tolerance));
  return tolerance;
}

// Length for a wire, area for a sheet and volume for a solid.
double AmountOf(PK_BODY_t body) {
  double amount = 0;
  EXPECT_OK(PK_TOPOL_eval_mass_props(1, &body, 1, &amount, nullptr));
  return amount;
}

std::string Transmitted(const Tags& parts, PK_transmit_format_t format, bool check) {
  const PK_PART_transmit_o_t options{.format = format, .check = check ? 1 : 0};
  const std::size_t before = transmitted.size();
  EXPECT_OK(PK_PART_transmit(static_cast<int>(parts.size()), parts.data(), "parts", &options));
  // An aborted file has been dropped from the list again, so its size tells whether there is one
  // to return. Cutting the list back keeps the file from the checker in TearDown, unlike those of
  // ExpectValid.
  const std::string file = transmitted.size() > before ? transmitted.back() : "";
  transmitted.resize(before);
  return file;
}

std::size_t TransmittedCount() { return transmitted.size(); }

Tags Received(std::string_view file) {
  int count = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_OK(PK_PART_receive_bytes(file.data(), file.size(), &count, &parts));
  return Taken(count, parts);
}

// Checks twice: the kernel's own check here, reporting each fault with its state and class, and
// the outside checker in TearDown, for which the body is transmitted as text and left in the list.
void ExpectValid(PK_BODY_t body) {
  int count = 0;
  PK_check_fault_t* faults = nullptr;
  ASSERT_OK(PK_BODY_check(body, 10, &count, &faults));
  for (const PK_check_fault_t& fault : Taken(count, faults))
    ADD_FAILURE() << "fault " << fault.state << " on a " << ClassOf(fault.entity);

  const PK_PART_transmit_o_t options{PK_transmit_format_text};
  ASSERT_OK(PK_PART_transmit(1, &body, "body", &options));
}

}  // namespace quilmora::test
