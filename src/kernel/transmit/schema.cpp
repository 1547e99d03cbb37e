// schema.cpp: the table of layouts.
#include "kernel/transmit/schema.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <iterator>
#include <mutex>
#include <optional>

#include "common/text.h"

namespace quilmora::kernel::transmit {
namespace {

using enum NodeType;

// A field is name[:kind][[count]]. Without a kind it is a pointer, and so it is with a number, its
// class, for a kind; [] is variable.
constexpr std::string_view kEntity = "node_id:d attributes ";
// The trailing space matters: Make joins a row's head and fields with nothing between them, so
// without it the last name here would run into the first name of the row.
constexpr std::string_view kGeometry =
    "node_id:d attributes owner next previous geometric_owner sense:c ";
constexpr std::string_view kPartHead = "highest_node_id:d attributes attribute_chains ";

// In kBaseLayouts, head is the run of fields that a type shares with others, possibly empty, and
// fields is the rest. In kWrittenEdits the same two members hold the edit script and the added
// fields. The views point at literals, so a LayoutEdit may keep its script without copying it.
struct Row {
  NodeType type;
  std::string_view head, fields;
};

// clang-format off
constexpr Row kBaseLayouts[] = {
    {kAssembly, kPartHead, "list surface curve point key res_size:f res_linear:f ref_instance next "
                           "previous state:u owner type:u sub_instance"},
    {kInstance, kEntity, "type:u part transform assembly next_in_part prev_in_part next_of_part "
                         "prev_of_part"},
    {kBody, kPartHead, "surface curve point key res_size:f res_linear:f ref_instance next previous "
                       "state:u owner body_type:u nom_geom_state:u shell boundary_surface "
                       "boundary_curve boundary_point region edge vertex"},
    {kShell, kEntity, "body next face edge vertex region front_face"},
    {kFace, kEntity, "tolerance:f next previous loop shell surface sense:c next_on_surface "
                     "previous_on_surface next_front previous_front front_shell"},
    {kLoop, kEntity, "fin face next"},
    {kEdge, kEntity, "tolerance:f fin previous next curve next_on_curve previous_on_curve owner"},
    {kFin, "", "attributes loop forward backward vertex other edge curve next_at_vx sense:c"},
    {kVertex, kEntity, "fin previous next point tolerance:f owner"},
    {kRegion, kEntity, "body next previous shell type:c"},
    {kPoint, kEntity, "owner next previous pvec:v"},
    {kLine, kGeometry, "pvec:v direction:v"},
    {kCircle, kGeometry, "centre:v normal:v x_axis:v radius:f"},
    {kEllipse, kGeometry, "centre:v normal:v x_axis:v major_radius:f minor_radius:f"},
    {kIntersection, kGeometry, "surface[2] chart start end"},
    {kChart, "", "base_parameter:f base_scale:f chart_count:d chordal_error:f angular_error:f "
                 "parameter_error:f[2] hvec:h[]"},
    {kLimit, "", "type:c hvec:h[]"},
    {kVertices, "", "vertices:f[]"},
    {kPlane, kGeometry, "pvec:v normal:v x_axis:v"},
    {kCylinder, kGeometry, "pvec:v axis:v radius:f x_axis:v"},
    {kCone, kGeometry, "pvec:v axis:v radius:f sin_half_angle:f cos_half_angle:f x_axis:v"},
    {kSphere, kGeometry, "centre:v radius:f axis:v x_axis:v"},
    {kTorus, kGeometry, "centre:v axis:v major_radius:f minor_radius:f x_axis:v"},
    {kBlend, kGeometry, "blend_type:c surface[2] spine range:f[2] thumb_weight:f[2] boundary[2] "
                        "start end"},
    {kBlendBound, kGeometry, "boundary:n blend"},
    {kOffset, kGeometry, "check:c true_offset:l surface offset:f scale:f"},
    {kSwept, kGeometry, "section sweep:v scale:f"},
    {kSpun, kGeometry, "profile base:v axis:v start:v end:v start_param:f end_param:f x_axis:v "
                       "scale:f"},
    {kList, "", "node_id:d owner next previous list_type:d list_length:d block_length:d "
                "size_of_entry:d list_block"},
    {kListBlock, "", "n_entries:d next_block entries[]"},
    {kDefinitionName, "", "string:c[]"},
    {kDefinition, "", "next identifier type_id:d actions:u[8] field_names legal_owners:l[14] "
                      "fields:u[]"},
    {kAttribute, "", "node_id:d definition owner next previous next_of_type previous_of_type "
                     "fields[]"},
    {kIntegers, "", "values:d[]"},
    {kReals, "", "values:f[]"},
    {kCharacters, "", "values:c[]"},
    {kPoints, "", "values:v[]"},
    {kVectors, "", "values:v[]"},
    {kAxes, "", "values:v[]"},
    {kTags, "", "values:t[]"},
    {kDirections, "", "values:v[]"},
    {kGroup, kEntity, "owner next previous type:u first_member"},
    {kGroupMember, "", "dummy_node_id:d owning_group owner next previous next_member "
                       "previous_member"},
    {kUnicode, "", "values:w[]"},
    {kFieldNames, "", "names[]"},
    {kTransform, "", "node_id:d owner next previous rotation_matrix:f[9] translation_vector:v "
                     "scale:f flag:d perspective_vector:v"},
    {kWorld, "", "assembly attribute body transform surface curve point alive:l attrib_def "
                 "highest_id:d current_id:d"},
    {kKey, "", "string:c[]"},
    {kBSurface, kGeometry, "nurbs data"},
    {kSurfaceData, "", "original_uint:i original_vint:i extended_uint:i extended_vint:i self_int:u "
                       "original_u_start:c original_u_end:c original_v_start:c original_v_end:c "
                       "extended_u_start:c extended_u_end:c extended_v_start:c extended_v_end:c "
                       "analytic_form_type:c swept_form_type:c spun_form_type:c blend_form_type:c "
                       "analytic_form swept_form spun_form blend_form"},
    {kNurbsSurface, "", "u_periodic:l v_periodic:l u_degree:n v_degree:n n_u_vertices:d "
                        "n_v_vertices:d u_knot_type:u v_knot_type:u n_u_knots:d n_v_knots:d "
                        "rational:l u_closed:l v_closed:l surface_form:u vertex_dim:n "
                        "bspline_vertices u_knot_mult v_knot_mult u_knots v_knots"},
    {kMultiplicities, "", "mult:n[]"},
    {kKnots, "", "knots:f[]"},
    {kTrimmedCurve, kGeometry, "basis_curve point_1:v point_2:v parm_1:f parm_2:f"},
    {kBCurve, kGeometry, "nurbs data"},
    {kCurveData, "", "self_int:u analytic_form"},
    {kNurbsCurve, "", "degree:n n_vertices:d vertex_dim:n n_knots:d knot_type:u periodic:l closed:l "
                      "rational:l curve_form:u bspline_vertices knot_mult knots"},
    {kSpCurve, kGeometry, "surface b_curve original tolerance_to_original:f"},
    {kGeometricOwner, "", "owner next previous shared_geometry"},
    {kHelixSurfaceForm, "", "axis_pt:v axis_dir:v hand:c turns:i pitch:f gap:f tol:f"},
    {kHelixCurveForm, "", "axis_pt:v axis_dir:v point:v hand:c turns:i pitch:f tol:f"},
};

// The script, then the added fields: schema 28002, as SOLIDWORKS 2016 writes it.
constexpr Row kWrittenEdits[] = {
    {kBody, "CCCCCCCCCCCCCDICCCCCCCCCAAAAAAA",
     "owner:1040 boundary_mesh:1006 index_map_offset:d index_map:82 node_id_index_map:82 "
     "schema_embedding_map:82 child:12 lowest_node_id:d"},
    {kRegion, "CCCCCCCA", "owner:12"},
    {kLimit, "CIC", "term_use:c"},
    {kList, "CIICCCDCCDIIC", "list_type:u notransmit:l finger_index:d finger_block:1012"},
    {kListBlock, "CICC", "index_map_offset:d"},
};
// clang-format on

// False if the text does not start with a number.
bool ParseNumber(std::string_view text, int& number) {
  // Text after the digits is ignored, so "2]" gives 2. On failure number keeps its old value,
  // which lets the callers below pass a field's default straight in.
  return std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc{};
}

// Offsets are left at 0 here; they mean something only once the fields sit in a Layout and Measure
// has run.
std::vector<Field> ParseFields(std::string_view text) {
  std::vector<Field> fields;
  for (const std::string_view word : Split(text, ' ')) {
    // With neither mark in the word, find_first_of gives npos and substr takes it whole: a plain
    // scalar pointer such as "owner".
    Field& field = fields.emplace_back(std::string(word.substr(0, word.find_first_of(":["))));
    // A number after the colon leaves the kind at its default, so "finger_block:1012" is a pointer
    // of class 1012. Anything else is taken as a kind letter unchecked, as in "hvec:h[]", so a
    // colon must have a character after it.
    if (const std::size_t colon = word.find(':'); colon != word.npos)
      if (!ParseNumber(word.substr(colon + 1), field.pointerClass))
        field.kind = static_cast<Kind>(word[colon + 1]);
    // "parameter_error:f[2]" gets count 2, while "[]" has no number to parse and becomes variable.
    // A row can't use "[1]" for a single value, because 1 is kVariable itself; leave the brackets
    // out instead.
    if (const std::size_t bracket = word.find('['); bracket != word.npos)
      if (!ParseNumber(word.substr(bracket + 1), field.count)) field.count = Field::kVariable;
  }
  return fields;
}

template <std::size_t N>
const Row* RowOf(const Row (&rows)[N], NodeType type) {
  const auto found = std::ranges::find(rows, type, &Row::type);
  return found == std::end(rows) ? nullptr : found;
}

// Each type's layouts are made from their rows when the type is first asked for: a run writes and
// reads only some of the types, and parsing them all cost a small import more than its bodies.
struct Entry {
  // Both stay empty for a type without a base row, and edited also for a type that is written as
  // its base.
  std::optional<Layout> base, edited;
  std::optional<LayoutEdit> edit;

  // Runs once for each entry, before other threads can see it. An edit row counts only if the type
  // has a base row too.
  void Make(NodeType type) {
    const Row* row = RowOf(kBaseLayouts, type);
    if (!row) return;
    std::string text(row->head);
    base.emplace(type, ParseFields(text.append(row->fields))).Measure();
    const Row* edits = RowOf(kWrittenEdits, type);
    if (!edits) return;
    // These added fields are never measured, so their offsets stay 0; the copies in edited get
    // real ones.
    edit.emplace(edits->head, ParseFields(edits->fields));
    Layout& layout = edited.emplace(type);
    auto kept = base->fields.cbegin(), added = edit->added.cbegin();
    // For kLimit, "CIC" keeps type, inserts term_use and keeps hvec. A field changes its kind by a
    // drop and an insert: kList drops list_type:d and inserts list_type:u nearer the front.
    for (const char step : edit->script) {
      const Field& field = step == 'C' || step == 'D' ? *kept++ : *added++;
      if (step != 'D') layout.fields.push_back(field);
    }
    // The copied fields still carry their base offsets. In kLimit, hvec moves from 1 to 2 behind
    // term_use.
    layout.Measure();
  }
};

// The highest type number in the table plus one, now 185 from kHelixCurveForm, so a new row with a
// higher number widens the array by itself.
constexpr int kTypeLimit =
    static_cast<int>(std::ranges::max(kBaseLayouts, {}, &Row::type).type) + 1;

// Null for a type that the schema does not describe.
const Entry* EntryOf(NodeType type) {
  // On the heap as they are made: a table of them all took a small run some twenty faults of
  // pages that it mostly never used.
  static std::array<std::atomic<const Entry*>, kTypeLimit> entries{};
  // Not std::call_once, which wakes waiters through the system at every first use.
  static std::mutex making;
  const int index = static_cast<int>(type);
  // Type numbers can come from outside the enum, so the range is checked before indexing. A number
  // in range but without a row, such as kPartBlock, still gets an entry, one with nothing in it;
  // callers must therefore test base as well as null.
  if (index < 0 || index >= kTypeLimit) return nullptr;
  std::atomic<const Entry*>& entry = entries[index];
  // Pairs with the release store below: whoever sees the pointer also sees the finished layouts,
  // and takes no lock.
  if (const Entry* made = entry.load(std::memory_order_acquire)) return made;
  const std::scoped_lock lock(making);
  // Another thread may have made the entry while this one waited. The mutex already orders the
  // two, so relaxed is enough.
  if (const Entry* made = entry.load(std::memory_order_relaxed)) return made;
  auto* made = new Entry;  // Kept for the process, as the table was.
  made->Make(type);
  // Must come after Make, since readers use the entry as soon as the pointer is there.
  entry.store(made, std::memory_order_release);
  return made;
}

}  // namespace

// Call again after any change to fields: offsets and size are worked out from scratch, and the
// memo is emptied because its indices may now name other fields.
void Layout::Measure() {
  literals.Clear();
  fixedSize = 0;
  for (Field& field : fields) {
    // A variable field gets an offset but adds no size, which is why it has to be last. In kChart,
    // parameter_error:f[2] starts at 5, hvec at 7, and fixedSize is 7.
    field.offset = fixedSize;
    if (field.count != Field::kVariable)
      fixedSize += WidthOf(field.kind) * std::max(field.count, 1);
  }
}

// The layout lives as long as the process, so callers may hold on to the pointer.
const Layout* BaseLayout(NodeType type) {
  const Entry* entry = EntryOf(type);
  return entry && entry->base ? &*entry->base : nullptr;
}

// Only for types that have a base row; unlike its neighbours it has no null to return for others.
const Layout& WrittenLayout(NodeType type) {
  const Entry& entry = *EntryOf(type);
  return entry.edited ? *entry.edited : *entry.base;
}

// Null also for a type that has no base row, so null alone does not show that a type can be
// written.
const LayoutEdit* WrittenEdit(NodeType type) {
  const Entry* entry = EntryOf(type);
  return entry && entry->edit ? &*entry->edit : nullptr;
}

}  // namespace quilmora::kernel::transmit
