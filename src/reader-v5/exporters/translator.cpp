// translator.cpp: runs the walk over a part, and collects what the exporters finish.
#include "reader-v5/exporters/translator.h"

#include <fmt/core.h>

#include <span>

#include "model-v5/entities/group.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/solid_topology.h"
#include "reader-v5/exporters/entity_creator.h"
#include "reader-v5/kernel/attributes.h"
#include "translation/message_ids.h"

namespace quilmora::reader {

// Drives one part through the exporters and holds what they share: the switches, the progress, the
// counters and the finished bodies. ExportPart counts the work, hangs its hooks on the part, lets
// the part walk itself, then reports what was hidden or unreadable. During the walk the exporters
// call back here to open or restore switches, to log losses by body, and to deliver bodies, which
// are copied to the output partition before they are listed.
Appearance AppearanceOf(v5::CC5Entity& entity) {
  const bool shown = entity.IsShown();
  return {shown ? entity.GetColor() : entity.GetColorAlias(), entity.GetLayer(), shown};
}

// Keeps a reference to the host and the address of its cancel flag, so the host must outlive the
// translator. The switches not named in the initializer start as false and get the host's choice
// from the two Enable calls.
CExpPsTranslator::CExpPsTranslator(const Host& host, std::string partName, Destination destination)
    : host_(host),
      partName_(std::move(partName)),
      destination_(destination),
      switches_{.solids = host.settings.solids,
                .points = host.settings.points,
                .compositeCurves = host.settings.compositeCurves,
                .edgeCurves = host.settings.edgeCurves} {
  walk_.StopWhen(&host.isCancelled);
  EnableSurfaces();
  EnableCurves();
}

// Moves the traces out and erases the entry, so a second request for the same record finds
// nothing.
std::optional<SkinTraces> CExpPsTranslator::TakeTracedSkin(int record) {
  if (!destination_.tracedAhead) return std::nullopt;
  const auto found = destination_.tracedAhead->find(record);
  if (found == destination_.tracedAhead->end()) return std::nullopt;
  SkinTraces taken = std::move(found->second);
  destination_.tracedAhead->erase(found);
  return taken;
}

void CExpPsTranslator::ExportPart(v5::CC5Part& part) {
  // This comes before the walk, as the exporters report their progress against the total counted
  // here.
  CountEntities(part);
  bodyPlaces_ = v5::C5BodyPlaces(part);
  isPartOpaque_ = part.GetTransparency() == 0;
  // Faces are read ahead while the walk goes on, unless the whole part was before it.
  std::optional<FaceTracer> tracer;
  // An empty map of traces counts as none, so the tracer starts then too. It is of use only if
  // solids or surfaces are wanted, as nothing else needs faces.
  if ((!destination_.tracedAhead || destination_.tracedAhead->empty()) &&
      (switches_.solids || GetSettings().surfaces))
    tracer.emplace(part, part.GetVisibilityFilter());
  ExpPsEntityCreator creator(*this);
  part.SetEntityCreator(&creator);
  v5::CC5Callback* const given = part.SetCallback(&walk_);
  if (tracer) {
    tracer_ = &*tracer;
    part.SetGroupPassed([&tracer](int group) { tracer->PassGroup(group); });
  }
  // Declared after the creator and the tracer, so it runs before they are destroyed, on an
  // exception too. Otherwise the part would keep pointers to locals that are gone.
  const ScopeExit uninstall([&] {
    part.SetEntityCreator(nullptr);
    part.SetCallback(given);
    part.SetGroupPassed(nullptr);
    tracer_ = nullptr;
  });
  part.Export();
  using namespace v5::entity_type;
  // Only what the options would have taken, had it been shown: curves are off by default, and
  // saying that hidden ones were left out too would only be noise.
  const bool takesCurves =
      switches_.lines || switches_.freeFormCurves || switches_.conics || switches_.compositeCurves;
  for (const auto& [type, count] : part.GetFilteredOut()) {
    LeftOut& hidden = counters_.hidden;
    // A hidden axis system is no body, and nobody misses it.
    if (type == kSolidGroup)
      hidden.solids += switches_.solids ? count : 0;
    else if (type == kSurfaceGroup)
      hidden.sheets += switches_.surfaces ? count : 0;
    else if (type == kCurveGroup)
      hidden.curves += takesCurves ? count : 0;
    else if (type == kPointGroup)
      hidden.points += switches_.points ? count : 0;
    else if (type != kAxis)
      hidden.others += count;
  }
  for (const auto& [record, reason] : part.GetLostRecords())
    host_.messenger.Log(record, message::kPartlyRead, reason);
}

void CExpPsTranslator::CountEntities(v5::CC5Part& part) {
  using namespace v5::entity_type;
  // Only points and composite curves step the progress, so with both off there is nothing to
  // count.
  if (!switches_.points && !switches_.compositeCurves) return;
  const int mode = GetSettings().visibilityMode;
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const std::unique_ptr<v5::CC5Group> group = part.GetGroup(i);
    if (!group || group->GetTypeCode() == kSurfaceGroup || group->GetTypeCode() == kSolidGroup)
      continue;
    const bool takesHidden = mode == ZQM_HIDDEN_ONLY || mode == ZQM_SHOWN_AND_HIDDEN;
    // A shown group is skipped only when hidden ones alone are wanted. A hidden group counts only
    // if the mode takes hidden ones and its visibility is exactly 1.
    if (group->IsShown() ? mode == ZQM_HIDDEN_ONLY : !takesHidden || group->GetVisibility() != 1)
      continue;
    for (const auto& member : group->GetMembers())
      progressTotal_ +=
          member && (member->GetTypeCode() == kCompositeCurve || IsPoint(member->GetTypeCode()));
  }
}

TidyOptions CExpPsTranslator::GetTidyOptions() const {
  const ReaderSettings& settings = GetSettings();
  return {settings.simplifyGeometry, settings.fixEdges, settings.shareGeometry};
}

void CExpPsTranslator::ForceCurves() {
  switches_.lines = switches_.freeFormCurves = switches_.conics = true;
}

// Goes back to the host's settings, not to the state before ForceCurves, so the pair does not
// nest.
void CExpPsTranslator::EnableCurves() {
  switches_.lines = GetSettings().lines;
  switches_.freeFormCurves = GetSettings().freeFormCurves;
  switches_.conics = GetSettings().conics;
}

// No layer list, or a destination that does not filter, lets everything pass. So does a layer
// outside 0 to 999: with the list {5}, layer 7 is refused, but -1 and 1000 pass.
bool CExpPsTranslator::IsOnSelectedLayer(v5::CC5Entity& entity) const {
  constexpr int kLayerCount = 1000;
  const std::optional<std::span<const int>>& layers = GetSettings().layers;
  if (!layers || !destination_.filtersLayers) return true;
  const int layer = entity.GetLayer();
  if (layer < 0 || layer >= kLayerCount) return true;
  return std::ranges::count(*layers, layer) > 0;
}

namespace {

// An empty word makes Describe name the body alone.
const char* KindWord(int code) {
  using namespace v5::entity_type;
  if (IsFace(code)) return "a face";
  if (IsSegment(code)) return "an edge";
  if (IsPoint(code)) return "a point";
  if (code == kSkin) return "a skin";
  if (code == kSolid || code == kBody) return "a volume";
  if (code == kCompositeCurve) return "a curve";
  return "";
}

// `places`: of the part's bodies, by their records.
std::string Describe(v5::CC5Entity& entity, const std::map<int, int>& places) {
  v5::CC5Entity& top = entity.GetTopOwner();
  // By its name, or where it has none by its place, as `info` lists the part's bodies.
  std::string text;
  if (!top.GetName().empty())
    text = fmt::format("body \"{}\"", top.GetName());
  else if (const auto place = places.find(top.GetRecord()); place != places.end())
    text = fmt::format("body {}", place->second);
  // An entity that is its own top owner is the body itself, and gets no kind. A face made by
  // "Fillet" in the body "Rib" reads: body "Rib", a face of "Fillet".
  const char* kind = &top == &entity ? "" : KindWord(entity.GetTypeCode());
  if (*kind == '\0') return text;
  const std::string what = kind;
  text += text.empty() ? what : ", " + what;
  const std::string& own = entity.GetName();
  if (!own.empty() && own != top.GetName()) text += fmt::format(" of \"{}\"", own);
  return text;
}

}  // namespace

void CExpPsTranslator::LogEntityMessage(v5::CC5Entity& entity, int id) const {
  host_.messenger.Log(entity.GetRecord(), id, {}, Describe(entity, bodyPlaces_));
}

void CExpPsTranslator::LogLostFace(v5::CC5Entity& body, int faceRecord, int id,
                                   std::string_view written) const {
  host_.messenger.Log(faceRecord, id, {}, Describe(body, bodyPlaces_) + std::string(written));
}

void CExpPsTranslator::Announce(std::string_view word, int number, int indent) const {
  // The empty string is padded to the indent, so POINT, 12 and 2 give two spaces and then "Entity
  // : <POINT12>".
  host_.messenger.Verbose(fmt::format("{:{}}Entity : <{}{}>", "", indent, word, number));
}

void CExpPsTranslator::StepWireframeProgress() {
  host_.messenger.Status("Wireframe", ++progressDone_, progressTotal_);
}

bool CExpPsTranslator::AddBody(PK_BODY_t body, const std::string& itemName,
                               const Appearance& appearance) {
  // The caller's body is itself moved, before the copy is taken, so adding the same body twice
  // would move it twice.
  if (destination_.selectionPlacement != Transform{}) {
    const PK_TRANSF_sf_t form = ToKernel(destination_.selectionPlacement);
    if (PK_BODY_transform(body, Ask(PK_TRANSF_create, &form))) return false;
  }
  // From here on the tag is that of the copy. The caller keeps only the old tag, so names, colours
  // and other attributes must be set before AddBody.
  body = GetPartition().PsCopyToPartition(body);
  if (!body) return false;
  bodies_.push_back(body);
  if (SelectionLevel* level = destination_.selection)
    level->AddSelectionTreeItem(body, itemName, appearance.layer, appearance.colour);
  return true;
}

bool CExpPsTranslator::AddWireBody(PK_BODY_t body, const Appearance& appearance) {
  // A wire that could not be made arrives as a null tag, so callers may pass the result of making
  // one unchecked.
  if (!body) return false;
  const std::string name = partName_ + "_WIRES";
  SetNameAttribute(body, name);
  SetLayerAttribute(body, appearance.layer, appearance.shown);
  if (!appearance.shown) PsMarkHiddenBody(body);
  if (appearance.colour && IsColourOutputOn()) SetColourAttribute(body, *appearance.colour);
  return AddBody(body, name, {.layer = 0});
}

}  // namespace quilmora::reader
