// body_exporters.cpp: cuts the voids of a body, and finishes the bodies of a group.
#include "reader-v5/exporters/body_exporters.h"

#include <fmt/core.h>

#include <algorithm>

#include "model-v5/entities/part_entities.h"
#include "reader-v5/exporters/face_exporter.h"
#include "reader-v5/kernel/attributes.h"
#include "translation/kernel_calls.h"
#include "translation/message_ids.h"

namespace quilmora::reader {

using namespace v5::entity_type;

// Cuts the voids of a body out of its sewn skins and passes the lumps to the enclosing group,
// which collects them, hands them to the host and reports what was lost. Export runs ahead of the
// members and sets up the state they depend on; Complete runs after them and works on what they
// left. The layer and surface settings of a body live in the shared translator, so its Complete
// has to put them back. The group gathers flags and a tally of written faces along the way, and
// these decide its closing messages and its count.
int ExpPsBody::Export() {
  translator_.SetLayerPassing(translator_.IsOnSelectedLayer(Self()));
  if (!translator_.IsLayerPassing()) ++translator_.GetCounters().offLayer.solids;
  // Skins get an exporter only while surfaces are switched on, so a host that wants solids alone
  // still needs them on inside this body.
  if (translator_.IsLayerPassing() && translator_.GetSwitches().solids) translator_.ForceSurfaces();
  return v5::kExported;
}

int ExpPsBody::Complete() {
  // Both settings are put back whether or not a group encloses the body; otherwise the entities
  // that follow would be walked under this body's layer and switches.
  translator_.EnableSurfaces();
  translator_.SetLayerPassing(true);
  if (auto* group = Enclosing<ExpPsMultiLumpBody>()) {
    group->SetSolidName(Self().GetOwnerDisplayName().value_or(Self().GetName()));
    bool isCut = true;
    const Bodies lumps = CutVoids(isCut);
    // Lumps whose voids could not be cut lead the group, as the bodies of one volume.
    group->Add(lumps, /*fromSolid=*/true, /*atFront=*/!isCut);
  }
  return v5::kExported;
}

Bodies ExpPsBody::CutVoids(bool& isCut) {
  Bodies lumps;
  for (const Bodies& skin : skins_) lumps.insert(lumps.end(), skin.begin(), skin.end());
  // With a single skin there is no void to cut, even if it was sewn into several lumps. isCut
  // stays true, so they join the group at the back.
  if (skins_.size() <= 1 || lumps.size() <= 1) return lumps;
  if (!std::ranges::all_of(lumps, IsSolid)) {
    // Left as a solid, a void would pass for material.
    for (const PK_BODY_t lump : lumps) PK_BODY_set_type(lump, PK_BODY_type_sheet);
    return lumps;
  }

  Box3 box;
  PK_BODY_t container = lumps.front();
  const Bodies* outer = &skins_.front();
  for (const Bodies& skin : skins_) {
    for (const PK_BODY_t lump : skin) {
      if (!PsBodyBoxEncloses(lump, box)) continue;
      container = lump;
      outer = &skin;
    }
  }
  // Whatever is not in the outer skin is a void. Other lumps of that skin are neither tools nor
  // targets and are returned as they are.
  Bodies voids = lumps;
  std::erase_if(voids, [&](PK_BODY_t lump) { return std::ranges::count(*outer, lump) > 0; });
  // PK functions return zero on success, so the negation means that the cut worked. The
  // subtraction changes the container in place, which is why the outer skin's list still names the
  // result.
  if (voids.empty() ||
      !PK_BODY_boolean_2(container, CountOf(voids), voids.data(), PK_boolean_subtract))
    return *outer;
  translator_.LogEntityMessage(Self(), message::kVoidsNotCut);
  isCut = false;
  return lumps;
}

int ExpPsMultiLumpBody::Export() {
  isSolid_ = Self().GetTypeCode() == kSolidGroup;
  // What a compound group holds is not known yet: isSolid_ stays false until Add brings in bodies
  // of a volume.
  if (Self().GetTypeCode() == kCompoundGroup) return v5::kExported;
  if (!isSolid_ && Self().GetMemberCount() == 1) {
    const std::unique_ptr<v5::CC5Entity> member = Self().GetMember(0);
    auto* skin = dynamic_cast<v5::CC5Skin*>(member.get());
    if (skin && skin->GetMemberCount() == 1 && !skin->GetFace(0)) {
      // The group is its one face, so it is not walked; the face is still reported lost.
      skin->GetPart().ReportLost(skin->GetGeometry().GetLink(skin->GetRecord(), 0), *skin);
      return v5::kNotExported;
    }
    if (skin && skin->HoldsOnlyDatumPlanes()) return v5::kExported;
  }
  translator_.Announce(isSolid_ ? "SOLIDGROUP" : "SHEETGROUP", Self().GetRecord());
  return v5::kExported;
}

void ExpPsMultiLumpBody::NoteMissingFaces(std::span<const LostFace> faces) {
  // The flag alone is enough to make Complete go on for a group that received no bodies.
  lacksFaces_ = true;
  // One message a face, though two walks should reach it.
  for (const LostFace& face : faces)
    if (std::ranges::find(lostFaces_, face.record, &LostFace::record) == lostFaces_.end())
      lostFaces_.push_back(face);
}

namespace {

int FaceCount(PK_BODY_t body) { return static_cast<int>(AskList(PK_BODY_ask_faces, body).size()); }

}  // namespace

void ExpPsMultiLumpBody::NoteWritten(int faces, const std::string& name) {
  const auto found = std::ranges::find(written_, name, &std::pair<std::string, int>::first);
  if (found == written_.end())
    written_.emplace_back(name, faces);
  else
    found->second += faces;
}

// Names appear in the order they were first written. For a group named Part with 5 faces under its
// own name and 1 under none, the text is " (5 faces, 1 face in sheets of no name)".
std::string ExpPsMultiLumpBody::WrittenFaces() {
  std::string text;
  for (const auto& [name, faces] : written_) {
    text += fmt::format("{}{} face{}", text.empty() ? " (" : ", ", faces, faces == 1 ? "" : "s");
    if (name.empty())
      text += " in sheets of no name";
    else if (name != Self().GetName())
      text += fmt::format(" in \"{}\"", name);
  }
  return text.empty() ? text : text + ")";
}

void ExpPsMultiLumpBody::Add(const Bodies& bodies, bool fromSolid, bool atFront) {
  bodies_.insert(atFront ? bodies_.begin() : bodies_.end(), bodies.begin(), bodies.end());
  isSolid_ |= fromSolid;
  // Both flags only ever turn on, so one open lump of a volume marks the whole group, whatever is
  // added later.
  isLeftOpen_ |= fromSolid && !std::ranges::all_of(bodies, IsSolid);
}

int ExpPsMultiLumpBody::Complete() {
  // A group without bodies still goes on if it lacks faces, so that the loss is reported and
  // counted.
  if (translator_.IsCancelled() || (bodies_.empty() && !lacksFaces_)) return v5::kExported;
  if (translator_.GetSettings().bodyMode == ZQM_SEPARATE_SHEETS) {
    CompleteSeparateSheets();
  } else {
    CompleteJoinedBodies();
  }
  // This has to stay last, since both branches above still work on the kernel bodies listed in
  // bodies_.
  translator_.GetPartition().PsEmptyPartition();
  return v5::kExported;
}

void ExpPsMultiLumpBody::CompleteJoinedBodies() {
  if (!translator_.HasSelectionTree())
    translator_.GetHost().messenger.Status(isSolid_ ? "Creating solid body..."
                                                    : "Creating sheet body...");

  // Hosts take no body that mixes solid and sheet regions, so each kind goes out by itself.
  Bodies solids, sheets;
  for (const PK_BODY_t body : bodies_) (IsSolid(body) ? solids : sheets).push_back(body);
  const std::string& partName = translator_.GetPartName();
  const bool solidsOut =
      CompleteAsOne(solids, solidName_.empty() ? partName + "_SOLID" : solidName_);
  // Beside a volume's solids, its sheets are what did not close: each goes out as it is, with no
  // name, which would make it pass for a body of its own.
  const bool sheetsOut = isSolid_ && !solids.empty()
                             ? CompleteEachAlone(sheets, partName + "_SHEETS")
                             : CompleteAsOne(sheets, partName + "_SHEETS");
  ReportOutcome(solidsOut && sheetsOut, !solids.empty());
}

// With a selection tree, the look comes from the first member, or from the first body of that
// member if it is a solid that has one. Otherwise the default appearance is used.
Appearance ExpPsMultiLumpBody::SelectionAppearance() {
  const std::unique_ptr<v5::CC5Entity> member =
      translator_.HasSelectionTree() ? Self().GetMember(0) : nullptr;
  auto* solid = dynamic_cast<v5::CC5Solid*>(member.get());
  if (const std::unique_ptr<v5::CC5Body> body = solid ? solid->GetBody(0) : nullptr)
    return AppearanceOf(*body);
  return member ? AppearanceOf(*member) : Appearance{};
}

void ExpPsMultiLumpBody::CompleteSeparateSheets() {
  const std::string name = translator_.GetPartName() + "_SHEETS";
  const Appearance appearance = SelectionAppearance();
  for (const PK_BODY_t sheet : bodies_) {
    SetNameAttribute(sheet, name);
    const int faces = FaceCount(sheet);
    const bool added = translator_.AddBody(sheet, name, appearance);
    if (added) NoteWritten(faces, name);
    if (!added) translator_.LogEntityMessage(Self(), message::kNoSheet);
    // Each sheet counts by itself here, while joined bodies count once for the whole group. Lost
    // faces add one more, failed, count through ReportOutcome.
    translator_.GetCounters()[Slot::kSheets].Count(added);
  }
  if (lacksFaces_) ReportOutcome(/*allWentOut=*/true, /*hasSolids=*/false);
}

// An empty list yields true if nothing was combined, so a group with sheets alone is not blamed
// for missing solids.
bool ExpPsMultiLumpBody::CompleteAsOne(const Bodies& bodies, const std::string& name) {
  const PK_BODY_t combined = CombineRegions(bodies);
  const Appearance appearance = SelectionAppearance();
  bool allWentOut = true;
  // Bodies that will not combine go out one by one.
  for (const PK_BODY_t body : combined ? Bodies{combined} : bodies) {
    // The body's own name, as the export gives it back to its V5 body.
    SetNameText(body, name);
    if (!Self().IsShown()) PsMarkHiddenBody(body);
    // Counted before the body is handed over, so the tally does not depend on what AddBody does
    // with it.
    const int faces = FaceCount(body);
    const bool added = translator_.AddBody(body, translator_.NextItemName(), appearance);
    if (added) NoteWritten(faces, name);
    allWentOut &= added;
  }
  return allWentOut;
}

bool ExpPsMultiLumpBody::CompleteEachAlone(const Bodies& bodies, const std::string& itemName) {
  const Appearance appearance = SelectionAppearance();
  bool allWentOut = true;
  for (const PK_BODY_t body : bodies) {
    if (!Self().IsShown()) PsMarkHiddenBody(body);
    const int faces = FaceCount(body);
    const bool added = translator_.AddBody(body, itemName, appearance);
    // The empty name puts these faces under "sheets of no name" in the messages, although the item
    // itself has a name.
    if (added) NoteWritten(faces, "");
    allWentOut &= added;
  }
  return allWentOut;
}

// The losses are collected first because the final count is a success only if there are none. Lost
// faces are logged ahead of them, each with the summary of what did go out.
void ExpPsMultiLumpBody::ReportOutcome(bool allWentOut, bool hasSolids) {
  std::vector<int> losses;
  if (lacksFaces_)
    losses.push_back(isSolid_ ? message::kSolidLacksFaces : message::kSheetLacksFaces);
  if (!allWentOut) losses.push_back(isSolid_ ? message::kNoSolid : message::kNoSheet);
  // Open lumps are a loss only where sewing was asked for. Two lumps of which one closed give
  // kPartlySewn; if neither closed, kLeftAsSheet.
  if (isLeftOpen_ && translator_.GetSettings().bodyMode == ZQM_SEW_FACES)
    losses.push_back(hasSolids ? message::kPartlySewn : message::kLeftAsSheet);
  const std::string written = WrittenFaces();
  for (const LostFace& face : lostFaces_)
    translator_.LogLostFace(Self(), face.record, face.message, written);
  for (const int id : losses) translator_.LogEntityMessage(Self(), id);
  translator_.GetCounters()[isSolid_ ? Slot::kSolids : Slot::kSheets].Count(losses.empty());
}

}  // namespace quilmora::reader
