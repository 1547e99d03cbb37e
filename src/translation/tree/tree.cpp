// tree.cpp: sorts received parts into the tree, walking or flattening assemblies.
#include "translation/tree/tree.h"

#include "translation/tree/entity_names.h"

#include <fmt/format.h>

#include <ranges>
#include <utility>

#include "os/files.h"
#include "translation/kernel_calls.h"
#include "translation/message_ids.h"
#include "translation/messenger.h"
#include "translation/tree/prepare.h"
#include "translation/tree/scan.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::translation {
namespace {

// Assemblies nested deeper than this are flattened, so that no input can exhaust the stack. A
// transmit file nests them no deeper, so only parts made otherwise are.
constexpr int kDeepestAssembly = 200;
// A shorter edge of a wire, in metres, is no curve.
constexpr double kShortestCurve = 1e-6;

bool IsAssembly(PK_PART_t part) { return Ask(PK_ENTITY_ask_class, part) == PK_CLASS_assembly; }

// The kernel's transforms are rigid but for a reflection and a uniform scale.
bool IsRigid(const Transform& transform) { return std::abs(transform.Determinant() - 1) < 1e-9; }
// A reflection has determinant -1, so it passes here but not in IsRigid. A uniform scale of 2
// gives 8 and fails both.
bool IsRigidOrMirror(const Transform& transform) {
  return std::abs(std::abs(transform.Determinant()) - 1) < 1e-9;
}

// The null tag if the kernel refuses.
PK_BODY_t PlacedCopy(PK_BODY_t body, const Transform& placement) {
  const PK_TRANSF_sf_t form = ToKernel(placement);
  // The copy is moved and never the original, whose other placements are all taken from where it
  // lies.
  const PK_BODY_t copy = Ask(PK_ENTITY_copy, body);
  return PK_BODY_transform(copy, Ask(PK_TRANSF_create, &form)) ? PK_ENTITY_null : copy;
}

// The class alone decides: a whole circle is a kArc as much as a part of one, and what is no line,
// circle or ellipse counts as a spline.
TypeCode TypeOfCurve(PK_CLASS_t curveClass) {
  if (curveClass == PK_CLASS_line) return TypeCode::kLine;
  if (curveClass == PK_CLASS_circle) return TypeCode::kArc;
  return curveClass == PK_CLASS_ellipse ? TypeCode::kConic : TypeCode::kBCurve;
}

}  // namespace

EntityTree::EntityTree(const TreeOptions& options)
    : options_(options),
      hostPartition_(Ask(PK_SESSION_ask_curr_partition)),
      partition_(Ask(PK_PARTITION_create_empty)) {
  // From here to the destructor, what the kernel makes goes into the tree's own partition, apart
  // from the host's parts.
  PK_PARTITION_set_current(partition_);
}

EntityTree::~EntityTree() {
  // The host's partition is made current before the tree's own is deleted, so the session is not
  // left without a current one. Tags taken from the tree die with it.
  PK_PARTITION_set_current(hostPartition_);
  PK_PARTITION_delete(partition_, /*delete_non_empty=*/true);
}

std::optional<std::vector<PK_PART_t>> EntityTree::Receive(const os::Path& file) {
  // Mapped, so that a damaged file costs only what is read of it before it is refused.
  os::MappedFile mapped;
  int count = 0;
  PK_PART_t* parts = nullptr;
  // Both calls give a true value on failure, and the || stops at the first, so no bytes are asked
  // of a file that did not open.
  if (mapped.Open(file) ||
      PK_PART_receive_bytes(mapped.GetBytes().data(), mapped.GetBytes().size(), &count, &parts))
    return std::nullopt;
  for (int i = 0, notes = Ask(PK_PART_ask_receive_notes); i < notes; ++i) {
    const char* note = nullptr;
    if (PK_PART_ask_receive_note(i, &note) == PK_ERROR_no_errors) receiveNotes_.push_back(note);
  }
  return TakeArray(count, parts);
}

void EntityTree::ScanParts(std::span<const PK_PART_t> parts) {
  // Filled before any body is added: AddBody hands places on to copies, and AddBrep, AddPoints and
  // AddCurves read them.
  bodyPlaces_ = ListBodyPlaces(parts);
  // The bodies of a part imported alone each carry its properties.
  if (!parts.empty() && std::ranges::none_of(parts, IsAssembly)) {
    const std::optional<DocumentProperties> first = GetDocumentProperties(parts.front());
    const auto same = [&](PK_PART_t part) { return GetDocumentProperties(part) == first; };
    if (first && std::ranges::all_of(parts, same)) root_.properties = first;
  }
  for (const PK_PART_t part : parts) {
    if (options_.keepAssemblies && IsAssembly(part)) {
      // WalkAssembly puts a lone assembly's instances straight into the root, so the root stands
      // for that assembly and takes its properties. With several parts no single one speaks for
      // the root.
      if (parts.size() == 1) root_.properties = GetDocumentProperties(part);
      WalkAssembly(part, root_, 0);
    } else
      Flatten(part, {}, root_);
  }
  // Comes last, because it needs the final number of placements of every original.
  PrepareCopiesFacets();
}

void EntityTree::AddPoint(const Vec3& position) {
  // The point becomes a minimum body and takes the path of a received one, so it is dropped if the
  // options want no points.
  AddBody(Ask(PK_POINT_make_minimum_body, Ask(PK_POINT_create, ToKernel(position))), {}, root_);
}

// Empties the notes, the count and the problems as it reports them, so a second call repeats
// nothing.
void EntityTree::ReportProblems(Messenger& messenger) {
  for (const std::string& note : std::exchange(receiveNotes_, {})) messenger.Loss(note);
  if (const int flattened = std::exchange(flattenedDeep_, 0)) {
    messenger.Loss(fmt::format(
        "{} assemblies lie more than {} levels deep; each is written as one part that holds "
        "the bodies of all its levels in place.",
        flattened, kDeepestAssembly));
  }
  while (std::optional<IdNameStack::Entry> problem = problems_.Pop()) {
    std::string subject = BodySubject(problem->name, PlaceOf(problem->number));
    // Swapped in for one entry and back out after it, so that the messenger keeps the subject it
    // came with.
    std::swap(messenger.subject, subject);
    messenger.Log(problem->number, problem->id);
    std::swap(messenger.subject, subject);
  }
}

// Numbers faces and edges before anything is split, so that messages count them as they were
// received. If face 3 of 12 is cut in two, both pieces are still face 3 of 12.
void EntityTree::PrepareNumbered(PK_BODY_t body, int type) {
  for (const bool isFace : {true, false}) {
    const std::vector<PK_TOPOL_t> all =
        isFace ? AskList(PK_BODY_ask_faces, body) : AskList(PK_BODY_ask_edges, body);
    for (std::size_t i = 0; i < all.size(); ++i)
      places_[all[i]] = {isFace, static_cast<int>(i) + 1, static_cast<int>(all.size())};
  }
  const auto split = [this](PK_TOPOL_t piece, PK_TOPOL_t from) {
    // A further piece of an edge that runs across a face belongs to the same face. Such an edge
    // has no number of its own, so the lookup below ends the call for it.
    if (const auto across = acrossFaces_.find(from); across != acrossFaces_.end())
      acrossFaces_[piece] = across->second;
    const auto place = places_.find(from);
    if (place == places_.end()) return;
    // An edge that runs across a face is told by that face.
    if (place->second.isFace && Ask(PK_ENTITY_ask_class, piece) == PK_CLASS_edge)
      acrossFaces_[piece] = from;
    else
      places_[piece] = place->second;
  };
  if (type == PK_BODY_type_wire)
    SplitClosedWireEdges(body, split);
  else
    PrepareBrep(body, split);
}

// Gives the copy's faces and edges the numbers of their partners in the original, matched by
// position in the kernel's lists. The result tells whether those lists agree: as many faces and
// edges, and as many edges round each face as round its partner. Lists of different length are not
// paired at all, but the other kind is still numbered.
bool EntityTree::NumberCopy(PK_BODY_t original, PK_BODY_t copy) {
  bool isInOrder = true;
  for (const bool isFace : {true, false}) {
    const auto list = [isFace](PK_BODY_t body) {
      return isFace ? AskList(PK_BODY_ask_faces, body) : AskList(PK_BODY_ask_edges, body);
    };
    const std::vector<PK_TOPOL_t> from = list(original), to = list(copy);
    if (from.size() != to.size()) {
      isInOrder = false;
      continue;
    }
    for (std::size_t i = 0; i < from.size(); ++i) {
      // What is in neither map stays out of both for the copy too. An edge across a face goes on
      // pointing at the original's face, which bears the same number as the copy's.
      if (const auto place = places_.find(from[i]); place != places_.end())
        places_[to[i]] = place->second;
      else if (const auto across = acrossFaces_.find(from[i]); across != acrossFaces_.end())
        acrossFaces_[to[i]] = across->second;
      if (isFace && isInOrder)
        isInOrder =
            AskList(PK_FACE_ask_edges, from[i]).size() == AskList(PK_FACE_ask_edges, to[i]).size();
    }
  }
  return isInOrder;
}

// Gives, for example, "face 3 of 12", or "an edge across face 3 of 12" for an edge made by a cut.
// The call to itself goes one step deep, since acrossFaces_ only ever leads to a face that has a
// place.
std::string EntityTree::DescribeEntity(PK_ENTITY_t entity) const {
  const auto place = places_.find(entity);
  if (place == places_.end()) {
    const auto across = acrossFaces_.find(entity);
    if (across == acrossFaces_.end()) return DescribeKernelEntity(entity);
    return "an edge across " + DescribeEntity(across->second);
  }
  std::string text = fmt::format("{} {} of {}", place->second.isFace ? "face" : "edge",
                                 place->second.number, place->second.count);
  // Asked for directly rather than through AttributesOf, so the name is told even when the options
  // leave attributes out.
  if (const std::string name = GetVisualAttributes(entity).name; !name.empty())
    text += fmt::format(" (\"{}\")", name);
  return text;
}

// Calls MakeInstance for each instance, which calls back here for an assembly below, with a depth
// one greater.
void EntityTree::WalkAssembly(PK_ASSEMBLY_t assembly, CPsPart& into, int depth) {
  const std::vector<PK_INSTANCE_t> instances = AskList(PK_ASSEMBLY_ask_instances, assembly);
  for (const PK_INSTANCE_t tag : instances | std::views::reverse) {
    CPsInstance instance = MakeInstance(tag, depth);
    instance.attributes = AttributesOf(tag);
    // An empty part that was marked as one is a component whose bodies were left out on
    // purpose; it keeps its place.
    if (instance.part->HasGeometry() || instance.part->IsAssembly() ||
        (instance.part->tag && IsProductAsPart(instance.part->tag)))
      into.instances.push_back(std::move(instance));
  }
}

// A solid or an assembly in a rigid placement is read once, in its own frame, and shared: 40
// instances of one bolt give one CPsPart and 40 placements. Anything else gets a part of its own
// with the placement worked into its bodies, and its instance then has none.
CPsInstance EntityTree::MakeInstance(PK_INSTANCE_t instance, int depth) {
  const auto form = Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance);
  const bool isAssembly = IsAssembly(form.part);
  const bool isComponent = isAssembly || Ask(PK_BODY_ask_type, form.part) == PK_BODY_type_solid;
  const auto newPart = [&] {
    return std::make_shared<CPsPart>(CPsPart{.tag = form.part,
                                             .name = GetVisualAttributes(form.part).name,
                                             .properties = GetDocumentProperties(form.part)});
  };

  // Still in metres here, as the kernel needs it if the part is flattened below.
  Transform placement = GetTransform(form.transf);
  if (!isComponent || !IsRigid(placement)) {
    const std::shared_ptr<CPsPart> part = newPart();
    Flatten(form.part, placement, *part);
    return {part, {}, isComponent ? InstanceKind::kComponent : InstanceKind::kSheetsWires};
  }
  if (!sharedParts_.contains(form.part)) {
    const std::shared_ptr<CPsPart> part = newPart();
    // An assembly marked as a product that is one part is flattened like a body, and is not
    // counted as too deep.
    const bool isLevel = isAssembly && !IsProductAsPart(form.part);
    if (isLevel && depth < kDeepestAssembly)
      WalkAssembly(form.part, *part, depth + 1);
    else
      Flatten(form.part, {}, *part);
    // Counted once for each shared part, not for each instance. The depth at which a part is first
    // met decides its form for all its instances.
    if (isLevel && depth >= kDeepestAssembly) ++flattenedDeep_;
    sharedParts_.emplace(form.part, part);
  }
  // The tree's placements are in millimetres: an origin at 0.25 m becomes 250. Only the shared
  // path needs this, as the other returns no placement.
  placement.origin *= kMillimetresPerMetre;
  return {sharedParts_.at(form.part), placement};
}

void EntityTree::Flatten(PK_PART_t part, const Transform& placement, CPsPart& into) {
  if (!IsAssembly(part)) return AddBody(part, placement, into);
  // The kernel puts all the bodies below the part on one level, with their transforms already
  // combined, so no recursion is needed however deep it goes. If it cannot, the whole part is left
  // out and reported once.
  const PK_ASSEMBLY_t level = Ask(PK_ASSEMBLY_make_level_assembly, part);
  if (!level) return problems_.Report(message::kPartNotPlaced, AttributesOf(part).name, part);
  for (const PK_INSTANCE_t instance : AskList(PK_ASSEMBLY_ask_instances, level)) {
    const auto form = Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance);
    // The instance's own transform acts first, then the placement of the whole.
    AddBody(form.part, placement * GetTransform(form.transf), into);
  }
}

void EntityTree::AddBody(PK_BODY_t original, const Transform& placement, CPsPart& into) {
  const PK_BODY_type_t type = Ask(PK_BODY_ask_type, original);
  if (!IsWanted(type)) return;
  const bool isPoints = type == PK_BODY_type_minimum || type == PK_BODY_type_acorn;
  // The original is split once and never moved, so its copies need no splitting.
  if (!isPoints && prepared_.insert(original).second) PrepareNumbered(original, type);

  // With no placement the original itself goes into the tree; otherwise it stays where it is and a
  // moved copy goes in.
  const PK_BODY_t body = placement == Transform{} ? original : PlacedCopy(original, placement);
  if (!body)
    return problems_.Report(message::kPartNotPlaced, AttributesOf(original).name, original);
  // A copy that a rigid move made can be shown by the original's mesh, moved.
  bool isPlaced = true;
  if (body != original) {
    // NumberCopy stands first because && would skip it for a scaled copy, whose faces and edges
    // need their numbers as well.
    isPlaced = NumberCopy(original, body) && IsRigidOrMirror(placement);
    // A copy has a new tag, under which PlaceOf and AddBrep would find no place.
    if (const auto place = bodyPlaces_.find(original); place != bodyPlaces_.end())
      bodyPlaces_[body] = place->second;
  }
  if (isPoints) return AddPoints(body, into);
  if (type == PK_BODY_type_wire) return AddCurves(body, into);
  // Null keeps a copy from sharing the original's scan and mesh, as when it is scaled or its lists
  // differ.
  const PK_BODY_t placed = isPlaced ? original : PK_ENTITY_null;
  if (type == PK_BODY_type_solid)
    return AddBrep(body, TypeCode::kSolid, into.solids, placed, placement);
  // A general body is reported but not dropped: it goes on as a sheet.
  if (type != PK_BODY_type_sheet)
    problems_.Report(message::kGeneralBody, AttributesOf(body).name, body);
  AddBrep(body, TypeCode::kSheet, into.sheets, placed, placement);
}

void EntityTree::AddBrep(PK_BODY_t tag, TypeCode type, std::vector<CPsBrep>& into,
                         PK_BODY_t original, const Transform& placement) {
  // Scan may read an earlier body in this same list. It returns by value before the list grows, so
  // that body is not moved under it.
  CPsBrep& body = into.emplace_back(Scan(tag, type, original, placement));
  // The first rigid placement serves all later ones. It is held as list and index, since growth
  // moves the bodies in a list; the list itself has to stay where it is.
  if (original && IsRigid(placement))
    originalScans_.try_emplace(original, Scanned{&into, into.size() - 1, placement});
  if (original) {
    std::shared_ptr<CPsOriginal>& shared = originals_[original];
    if (!shared) shared = std::make_shared<CPsOriginal>(CPsOriginal{.tag = original});
    // Counts the original's own appearance as well as its copies; PrepareCopiesFacets chooses by
    // this number.
    ++shared->placements;
    body.original = shared;
    body.placement = placement;
  }
  // Whether a copy is meshed itself or by its original is known once all are placed.
  if (options_.meshes) {
    // A copy waits, but the original itself, or a body without one, is meshed under its own tag
    // either way.
    if (original && original != tag)
      copiesToPrepare_.emplace_back(tag, original);
    else
      PrepareFacets(tag);
  }
  ++statistics_[type].count;
  body.attributes = AttributesOf(tag);
  if (const auto place = bodyPlaces_.find(tag); place != bodyPlaces_.end())
    body.place = place->second;
  for (CPsSurface& face : body.surfaces) {
    ++statistics_[face.type].count;
    face.attributes = AttributesOf(face.tag);
    if (face.isCoarse) problems_.Report(message::kCoarseFace, body.attributes.name, face.tag);
    // Hosts mark a hidden body on one of its faces.
    if (!face.attributes.shown) body.attributes.shown = false;
  }
  for (const PK_FACE_t face : body.problemFaces)
    problems_.Report(message::kFaceNotMade, body.attributes.name, face);
}

CPsBrep EntityTree::Scan(PK_BODY_t body, TypeCode type, PK_BODY_t original,
                         const Transform& placement) {
  // A null original is never a key here, so such a body is scanned in full.
  const auto scanned = originalScans_.find(original);
  if (scanned == originalScans_.end() || !IsRigid(placement)) return ScanSurfaces(body, type);
  const auto& [in, index, from] = scanned->second;
  // Undoes the placement the scan was made at, then applies the new one. From a scan at x = 2 to a
  // copy at x = 5, the move is 3.
  const PK_TRANSF_sf_t form = ToKernel(placement * from.Inverse());
  std::optional<CPsBrep> moved = ScanMovedCopy((*in)[index], body, Ask(PK_TRANSF_create, &form));
  return moved ? std::move(*moved) : ScanSurfaces(body, type);
}

void EntityTree::PrepareFacets(PK_BODY_t body) {
  if (facetsPrepared_.insert(body).second) PK_BODY_prepare_facets(1, &body);
}

void EntityTree::PrepareCopiesFacets() {
  // Three copies of one body make three entries, but the original is meshed once, as PrepareFacets
  // passes over a body it has seen. A lone copy is meshed itself. The original's entry exists by
  // now, since AddBrep makes it before it queues the copy.
  for (const auto& [copy, original] : std::exchange(copiesToPrepare_, {}))
    PrepareFacets(originals_.at(original)->placements > 1 ? original : copy);
}

// The place of the body that a face or edge belongs to, or of a body itself. It is 0 for anything
// else, such as an assembly, for a tag the kernel no longer knows, and for a body that was given
// no place.
int EntityTree::PlaceOf(PK_ENTITY_t entity) const {
  PK_CLASS_t kind = PK_CLASS_null;
  if (PK_ENTITY_ask_class(entity, &kind) != PK_ERROR_no_errors) return 0;
  PK_BODY_t body = entity;
  if (kind == PK_CLASS_face && PK_FACE_ask_body(entity, &body) != PK_ERROR_no_errors) return 0;
  if (kind == PK_CLASS_edge && PK_EDGE_ask_body(entity, &body) != PK_ERROR_no_errors) return 0;
  if (kind != PK_CLASS_face && kind != PK_CLASS_edge && kind != PK_CLASS_body) return 0;
  const auto place = bodyPlaces_.find(body);
  return place == bodyPlaces_.end() ? 0 : place->second;
}

void EntityTree::AddPoints(PK_BODY_t body, CPsPart& into) {
  const VisualAttributes attributes = AttributesOf(body);
  const int place = PlaceOf(body);
  for (const PK_VERTEX_t vertex : AskList(PK_BODY_ask_vertices, body)) {
    into.points.push_back({vertex, attributes, place});
    ++statistics_[TypeCode::kPoint].count;
  }
}

void EntityTree::AddCurves(PK_BODY_t body, CPsPart& into) {
  const VisualAttributes attributes = AttributesOf(body);
  const int place = PlaceOf(body);
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, body)) {
    const auto use = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge);
    // One that cannot be measured is kept, to be reported when it cannot be written.
    double length = 0;
    // Measured over the edge's own interval, not the whole curve. An edge of half a micrometre is
    // skipped before it reaches the statistics, so no count includes it.
    if (!PK_CURVE_find_length(use.curve, use.interval, &length) && length < kShortestCurve)
      continue;
    CPsCurve& curve =
        into.curves.emplace_back(edge, TypeOfCurve(use.curve_class), attributes, place);
    // Transmit files keep a wire's colour on its edges.
    if (!curve.attributes.colour) curve.attributes.colour = AttributesOf(edge).colour;
    ++statistics_[curve.type].count;
  }
}

bool EntityTree::IsWanted(int bodyType) const {
  switch (bodyType) {
    case PK_BODY_type_solid:
      return options_.solids;
    case PK_BODY_type_sheet:
      return options_.sheets;
    case PK_BODY_type_wire:
      return options_.curves;
    case PK_BODY_type_general:
      // Wanted under either option, though AddBody files it with the sheets.
      return options_.solids || options_.sheets;
    default:
      return options_.points;
  }
}

VisualAttributes EntityTree::AttributesOf(PK_ENTITY_t entity) const {
  // With attributes off, reports lose the names of bodies too, and a body hidden through one of
  // its faces is not noticed.
  return options_.attributes ? GetVisualAttributes(entity) : VisualAttributes{};
}

}  // namespace quilmora::translation
