// builder.cpp: parts and assemblies from transmit files, saved under free names.
#include "addin-v5/import/builder.h"

#include <fmt/format.h>

#include <chrono>

#include "addin-v5/export/import_names.h"
#include "addin-v5/import/document_names.h"
#include "addin-v5/shell/utilities.h"
#include "common/scope_exit.h"
#include "common/text.h"

namespace quilmora::addin_v5 {
namespace {

constexpr std::string_view kNothingToImport =
    " None of the selected entities that are supported are available in the input file.";
constexpr std::string_view kLoadFailed = "Failed in loading the file";
constexpr std::string_view kStopped = "The run was stopped, so nothing of the document is kept.";
// Logged at most once for a finished document, when `state_.renamed` was set on the way.
constexpr std::string_view kRenamedRow =
    "File names containing '@' symbol have been replaced with '_'.";
// Save silently, without rebuilding.
constexpr int kSaveOptions = 5;

// The name of a part document from its transmit file or display mesh: without the extension at
// its end, since ".x_b" may also stand inside a part's own name.
std::string PartStem(const os::Path& componentFile) {
  // "bolt.x_b" has 8 characters and loses the last 4, which leaves "bolt".
  std::string name = componentFile.filename().native();
  for (const std::string_view extension : {".x_b", ".cgr"})
    if (HasExtension(name, extension)) name.resize(name.size() - extension.size());
  return name;
}

// Whatever is not an assembly gets the extension of a part.
std::string_view DocumentExtension(const host::ModelDoc& document) {
  return document.GetType() == host::DocumentType::Assembly ? ".sldasm" : ".sldprt";
}

// A user who looks for a document's file must be told its name, in the words of the export.
void NoteChangedName(RunState& state, std::string_view name, std::string_view changed,
                     const std::optional<os::Path>& file) {
  // Without a reserved file there is nothing to look for, and ReserveName has already told why.
  if (!file || name == changed) return;
  state.notes.push_back(fmt::format(
      "The name \"{}\" is written as the file {}: a SOLIDWORKS file's name holds none of @ / \\ "
      ": * ? \" < > |",
      name, file->filename().native()));
}

// Both are needed: a call that went through may still report that the document was not saved.
bool Saved(const host::SaveResult& result) {
  return host::Succeeded(result.result) && result.saved;
}

}  // namespace

DocumentBuilder::DocumentBuilder(host::SldWorks& sw, RunState& state, const Messages& messages,
                                 os::Path workFolder)
    : sw_(sw), state_(state), messages_(messages), workFolder_(std::move(workFolder)) {
  // Holds the lower-case stems of the documents open when the builder is made, which ReserveName
  // keeps components away from. A document never saved has no path and so takes no name.
  for (const host::ModelDoc* open : sw_.GetDocuments())
    if (!open->GetPathName().empty())
      openNames_.insert(ToLower(os::Path(open->GetPathName()).stem().native()));
}

void DocumentBuilder::Fail(std::string_view text) { messages_.ShowErrorMessage(text, true); }

// For a component the build can go on without: it is counted, shown and listed among the losses,
// but `saveFailed_` stays unset, so the rest of the product may still be kept.
void DocumentBuilder::LeaveOut(std::string_view text) {
  ++failedComponents_;
  Fail(text);
  state_.losses.emplace_back(Trim(text));
}

// A batch goes on writing to the same log, so only the section of the failed file ends. Outside a
// batch the log is closed and let go, and later messages find none.
void DocumentBuilder::EndFailedSection() {
  if (!state_.currentLog) return;
  if (state_.batchMode) {
    state_.currentLog->EndSection();
  } else {
    state_.currentLog->Close();
    state_.currentLog.reset();
  }
}

// The rename map, made for a whole product, goes before the plain replacement of '@'. Either way
// `state_.renamed` records the change for the row that is logged at the end.
std::string DocumentBuilder::Renamed(const std::string& name, std::string_view fallback) {
  if (const auto found = renames_.find(name); found != renames_.end()) {
    state_.renamed = true;
    return found->second;
  }
  return ReplaceAtSigns(fallback, &state_.renamed);
}

// The folder goes only when nothing lies in it, so a failed run leaves other files alone. Errors
// are ignored because the run has already failed for another reason.
void DocumentBuilder::RemoveEmptyFolder(const os::Path& outputBase) const {
  std::error_code ignored;
  const os::Path folder = outputBase.parent_path();
  if (std::filesystem::is_directory(folder, ignored) && std::filesystem::is_empty(folder, ignored))
    std::filesystem::remove(folder, ignored);
}

// Must come after the last use of the components, since their lists are emptied here. A builder
// without a work folder, as automation makes it, deletes no file and only empties the lists. The
// folders are compared by their normalised spelling, without resolving links.
void DocumentBuilder::RemoveTransmitFiles() {
  std::error_code ignored;
  for (NodeEntry& node : state_.nodes) {
    for (const ComponentEntry& component : node.components) {
      const os::Path file = component.name;
      // Only what this run wrote: a user's own transmit file is never touched.
      if (HasExtension(file.native(), ".x_b") && !workFolder_.empty() &&
          file.parent_path().lexically_normal() == workFolder_.lexically_normal())
        std::filesystem::remove(file, ignored);
    }
    node.components.clear();
  }
}

// Called only for a document that is in place. Outside a batch this is the end of the log, so
// nothing may be logged for the file afterwards.
void DocumentBuilder::FinishFileLog(const os::Path& output) {
  CLogFile* log = state_.currentLog.get();
  if (!log) return;
  // The footer rounds and the batch row cuts: 12.7 seconds read "13 Secs" in the one and "12 sec."
  // in the other.
  const auto elapsed = std::chrono::duration<double>(RunState::Clock::now() - state_.fileStartTime);
  if (!log->IsHtml() && !state_.batchMode)
    log->WriteTableRow(std::string(76, '*'), CLogFile::Align::kLeft, false);
  // A batch page shows one file at a time, so the output belongs inside the file's section.
  if (state_.batchMode && log->IsHtml())
    log->WriteFileNames("", output.native(), "");
  else
    log->WriteFileInfoItem(CLogFile::Item::kOutputFile, output.native());
  if (!state_.batchMode) log->WriteFooter(fmt::format("{:.0f} Secs", elapsed.count()));
  if (state_.batchMode && state_.batchTotal > 1)
    log->WriteTableRow(fmt::format("Translation time taken for this file {} sec.",
                                   static_cast<long long>(elapsed.count())),
                       CLogFile::Align::kLeft, true);
  log->EndSection();
  if (!state_.batchMode) {
    log->Close();
    state_.currentLog.reset();
  }
}

// Works in two passes. The first reads the tags in the faces' model names and changes bodies and
// faces; the second gives features the new name of the body whose old name they bear, and hides
// imported curves. Anything but a part is left alone.
void DocumentBuilder::ApplyBodyTags(host::ModelDoc& document) {
  host::PartDoc* part = document.AsPart();
  if (!part) return;
  std::map<std::string, std::string> renames;
  std::set<std::string> given;
  for (host::Body* body : part->GetBodies(host::BodyKind::All)) {
    bool hidden = false;
    const std::vector<host::Face*> faces = body->GetFaces();
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const std::string modelName = faces[i]->GetModelName();
      if (modelName.empty()) continue;
      const BodyNameTag tag = ParseBodyNameTag(modelName);
      // The token may stand on any face, and when several have it the last one decides, so the
      // body is hidden only after the loop.
      if (tag.hasHiddenToken) hidden = tag.hidden;
      // The first face names the feature that made it, and the body takes that name.
      if (i == 0 && !tag.name.empty()) {
        const std::string name = ReplaceAtSigns(tag.name);
        // Two bodies may not share a name: the second keeps its own.
        if (given.insert(name).second) {
          // The old name has to be read before SetName, as it is the key by which the second pass
          // finds the feature.
          renames[body->GetName()] = name;
          body->SetName(name);
        }
      }
      // A tag without a positive transparency leaves the look of the face as it is.
      if (tag.transparency > 0) {
        // The face's colour, else its body's, else the document's.
        std::optional<host::MaterialValues> found = faces[i]->GetMaterialPropertyValues();
        if (!found) found = body->GetMaterialPropertyValues();
        if (!found) found = document.GetMaterialPropertyValues();
        // Only the transparency is replaced; the other values come from the nearest level that has
        // any, or from a light grey when none has.
        host::MaterialValues values =
            found.value_or(host::MaterialValues{0.8, 0.8, 0.8, 1, 1, 0.5, 0.4, 0, 0});
        values[host::kTransparency] = tag.transparency;
        faces[i]->SetMaterialPropertyValues(values);
      }
    }
    if (hidden) body->HideBody(true);
  }
  for (host::Feature* feature = document.FirstFeature(); feature;
       feature = feature->GetNextFeature()) {
    if (const auto found = renames.find(feature->GetName()); found != renames.end())
      feature->SetName(found->second);
    if (feature->GetTypeName() != "ImportedCurve") continue;
    bool hidden = false;
    // As with faces, the last curve that has the token decides for the whole feature.
    for (const host::Curve* curve : feature->GetCurves())
      if (const BodyNameTag tag = ParseBodyNameTag(curve->GetModelName()); tag.hasHiddenToken)
        hidden = tag.hidden;
    // Hiding acts on the selection, so it must not run when the feature could not be selected, or
    // it would meet whatever else is selected.
    if (hidden && feature->Select(false)) document.HideSelectedFeature();
  }
}

// Either pointer may be null, for a document the reader gave nothing for. Properties go to parts
// and assemblies alike, reference geometry only to parts and only when the run asks for it.
void DocumentBuilder::AddPartKnowledge(host::ModelDoc& document, const ReferenceSet* references,
                                       const PropertySet* properties) {
  if (properties != nullptr) {
    WriteDocumentProperties(document, *properties);
    std::ranges::move(PartlyKeptValues(*properties, "property"), std::back_inserter(state_.losses));
  }
  if (references != nullptr && state_.processRefEntities && document.AsPart() != nullptr)
    AddReferenceGeometry(*document.AsPart(), *references);
}

void DocumentBuilder::AddParameters(host::ModelDoc& document, const ParameterSet* parameters,
                                    const os::Path& saved) {
  if (parameters == nullptr || !state_.processParameters) return;
  // The text file takes the name of the document's final path, so "wheel.sldprt" gets "wheel.txt"
  // beside it.
  const os::Path file = os::Path(saved).replace_extension(".txt");
  std::ranges::move(PartlyKeptValues(parameters->values, "parameter"),
                    std::back_inserter(state_.losses));
  if (!WriteParameters(document, *parameters, file))
    state_.LogRow(fmt::format("The parameter file {} cannot be written.", file.native()));
  state_.LogRow(fmt::format("{} parameters of {} imported.", parameters->values.properties.size(),
                            parameters->values.document));
}

// Looks only at the active document; others of the same name stay open, and ReserveName steers
// components around them.
void DocumentBuilder::CloseSameNamedDocument(const os::Path& outputBase) {
  host::ModelDoc* active = sw_.ActiveDoc();
  if (!active) return;
  const os::Path path = active->GetPathName();
  // The output base has no extension yet, so its whole file name is compared with the document's
  // stem: "gear.v2.sldprt" matches the base "gear.v2". A document never saved has no path and
  // cannot match.
  if (path.empty() || !EqualsIgnoringCase(path.stem().native(), outputBase.filename().native()))
    return;
  // Documents are found by path here, so a batch, which tells nobody, leaves the user's open.
  if (state_.batchMode) return;
  messages_.ShowStatusMessage(
      "SOLIDWORKS file with the same file name is already open.\nThe file will be closed and "
      "processing will be continued.",
      true);
  sw_.CloseDoc(path.native());
}

// An empty key takes the first list, which suits a single part; within a product the key is the
// stem of the component's own file. A part without a matching list is passed over silently.
void DocumentBuilder::ImportPartAnnotations(host::ModelDoc& document, std::string_view key) {
  if (!state_.processGdt || document.AsPart() == nullptr) return;
  const auto list = std::ranges::find_if(state_.annotations, [&](const AnnotationList& item) {
    return key.empty() || item.name == key;
  });
  if (list == state_.annotations.end()) return;
  // The address is the mark, so `state_.annotations` must not grow or shrink while the builder
  // works. ImportProductAnnotations skips what is marked here.
  annotationsTaken_.insert(&*list);
  const AnnotationCounts counts = BuildAnnotations(*list, *document.AsPart());
  state_.LogRow(fmt::format(
      "3D annotations: {} notes, {} datums, {} datum targets, {} geometric "
      "tolerances, {} roughness symbols.",
      counts.notes, counts.datums, counts.targets, counts.tolerances, counts.roughness));
  if (list->dimensions > 0)
    state_.LogRow(fmt::format("{} dimensions are not imported.", list->dimensions));
}

// Has to follow the building of all parts, since it takes what they left.
void DocumentBuilder::ImportProductAnnotations(host::ModelDoc& document) {
  host::AssemblyDoc* assembly = document.AsAssembly();
  if (!state_.processGdt || assembly == nullptr) return;
  // What no part took is the sets of the product and its sub-products.
  AnnotationCounts counts;
  int dimensions = 0;
  for (const AnnotationList& list : state_.annotations) {
    // A list that has a path is neither built nor counted here, even when no part took it.
    if (annotationsTaken_.contains(&list) || !list.path.empty()) continue;
    annotationsTaken_.insert(&list);
    const AnnotationCounts built = BuildAnnotations(list, *assembly);
    counts.notes += built.notes;
    counts.datums += built.datums;
    counts.targets += built.targets;
    counts.tolerances += built.tolerances;
    counts.roughness += built.roughness;
    dimensions += list.dimensions;
  }
  if (counts.Total() > 0)
    state_.LogRow(fmt::format(
        "3D annotations of the product: {} notes, {} datums, {} datum targets, {} geometric "
        "tolerances, {} roughness symbols.",
        counts.notes, counts.datums, counts.targets, counts.tolerances, counts.roughness));
  if (dimensions > 0)
    state_.LogRow(fmt::format("{} dimensions of the product are not imported.", dimensions));
}

// Loads the one transmit file, changes the document in memory, reserves a name and saves straight
// to it; a single part needs no drafts. Returns 0 when the document is saved and -1 otherwise.
// Each way out removes the run's transmit files and ends the log's section.
int DocumentBuilder::ProcessCatPart(const os::Path& outputBase) {
  // A builder made apart from a run holds its names while it builds.
  const bool ownNames = !state_.names;
  // When the run already holds names they are shared, so that several documents of one run do not
  // take the same one. Names made here are let go on each return by the guard below.
  if (ownNames) state_.names.emplace(state_.existingOutputs);
  const ScopeExit release([&] {
    if (ownNames) state_.names.reset();
  });
  // The order of the tests matters: front() may be called only once the list is known to hold a
  // node.
  if (state_.nodes.empty() || state_.nodes.front().components.empty() || cancelled_()) {
    if (cancelled_())
      Fail(kStopped);
    else
      messages_.ShowStatusMessage(kNothingToImport, true);
    RemoveEmptyFolder(outputBase);
    RemoveTransmitFiles();
    EndFailedSection();
    return -1;
  }
  const os::Path transmitFile = state_.nodes.front().components.front().name;
  std::error_code error;
  int errors = 0;
  std::shared_ptr<host::ModelDoc> document;
  // A missing file leaves `document` null and so ends in the same failure as a file the host
  // refuses.
  if (std::filesystem::exists(transmitFile, error)) {
    messages_.ShowStatusMessage("Loading the file...", false);
    document = sw_.LoadFile(transmitFile, errors);
  }
  if (!document) {
    Fail(kLoadFailed);
    RemoveEmptyFolder(outputBase);
    RemoveTransmitFiles();
    EndFailedSection();
    return -1;
  }
  ApplyBodyTags(*document);
  ImportPartAnnotations(*document, {});
  // A single part is the reader's only one.
  AddPartKnowledge(*document, state_.references.empty() ? nullptr : &state_.references.front(),
                   state_.properties.empty() ? nullptr : &state_.properties.front());
  const std::string name = ReplaceAtSigns(outputBase.filename().native(), &state_.renamed);
  // The extension is added rather than replaced, so a dot in the name survives: "gear.v2" becomes
  // "gear.v2.sldprt".
  const std::optional<os::Path> reserved =
      ReserveName(outputBase.parent_path() / (name + std::string(DocumentExtension(*document))));
  NoteChangedName(state_, outputBase.filename().native(), name, reserved);
  // The parameters need the reserved path for their text file and must go in before the save, or
  // the saved document would lack them.
  if (reserved)
    AddParameters(*document, state_.parameters.empty() ? nullptr : &state_.parameters.front(),
                  *reserved);
  messages_.ShowStatusMessage("Saving the file...", false);
  const bool saved = reserved && Saved(document->SaveAs(*reserved, kSaveOptions));
  // Done before the result is looked at, so the files go after a failed save too.
  RemoveTransmitFiles();
  if (!saved) {
    // Without a reserved name the failure has been reported by ReserveName.
    if (reserved) messages_.ShowStatusMessage("Save file is not successful.", true);
    EndFailedSection();
    return -1;
  }
  // The flag is cleared as it is read, so the next document of a batch does not inherit it.
  if (std::exchange(state_.renamed, false)) state_.LogRow(kRenamedRow);
  outputs_.push_back(*reserved);
  FinishFileLog(*reserved);
  return 0;
}

// Builds the tree from the root downwards, saves each document as a draft, deepest first, and
// moves all of them to their final names at the end, so a product is kept whole or not at all.
// Returns 1 for success, unlike ProcessCatPart, and -1 otherwise.
int DocumentBuilder::ProcessCatProduct(const os::Path& outputBase) {
  // A builder made apart from a run holds its names while it builds.
  const bool ownNames = !state_.names;
  if (ownNames) state_.names.emplace(state_.existingOutputs);
  const ScopeExit release([&] {
    if (ownNames) state_.names.reset();
  });
  // The common way out of a failure. An empty text means that the reason has been shown already.
  const auto stop = [&](std::string_view text) {
    if (!text.empty()) Fail(text);
    RemoveEmptyFolder(outputBase);
    RemoveTransmitFiles();
    EndFailedSection();
    return -1;
  };
  if (cancelled_()) return stop(kStopped);
  if (state_.nodes.empty()) {
    messages_.ShowStatusMessage(kNothingToImport, true);
    RemoveEmptyFolder(outputBase);
    EndFailedSection();
    return -1;
  }
  const os::Path folder = outputBase.parent_path();
  // The root is the first node with flag 0 that has components. The other nodes are reached only
  // through the components that name them.
  const auto root = std::ranges::find_if(state_.nodes, [](const NodeEntry& node) {
    return node.flag == 0 && !node.components.empty();
  });
  // A product of nothing is no success.
  if (root == state_.nodes.end()) return stop("The product holds no component to import.");
  std::vector<exporting::ImportNode> names;
  for (const NodeEntry& node : state_.nodes) {
    exporting::ImportNode& named = names.emplace_back(exporting::ImportNode{.name = node.name});
    for (const ComponentEntry& component : node.components)
      named.componentPaths.push_back(component.name);
  }
  // Made once from the names of all nodes and components, before any document is built, so that
  // each level looks names up in the same map.
  renames_ = exporting::BuildImportRenameMap(names);
  const std::string templatePath =
      sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultAssemblyTemplate);
  std::shared_ptr<host::ModelDoc> assembly =
      templatePath.empty() ? nullptr : sw_.NewDocument(templatePath);
  if (!assembly)
    return stop("No assembly can be made: set a valid default assembly template in the options.");
  // The template is tried first, so a host without one fails before a name is reserved.
  const std::string name = Renamed(outputBase.filename().native(), outputBase.filename().native());
  const std::optional<os::Path> reserved = ReserveName(folder / (name + ".sldasm"));
  NoteChangedName(state_, outputBase.filename().native(), name, reserved);
  if (!reserved) return stop("");
  const os::Path& output = *reserved;
  // What an earlier product left in the builder must not reach this one: old entries here would be
  // renamed along with the new ones.
  saved_.clear();
  saveFailed_ = false;

  // The root counts as being built, so a component that names it again is caught as a loop.
  building_ = {root->name};
  failedComponents_ = 0;
  annotationsTaken_.clear();
  // The product's own properties, as a part's go to its document.
  AddPartKnowledge(*assembly, nullptr, FindProperties(state_.properties, root->name));
  BuildAssemblyNode(*assembly, *root, folder);
  ImportProductAnnotations(*assembly);
  assembly->Rebuild();
  // Saved only once built, so that a run killed on the way leaves no assembly without its
  // components under its name.
  std::optional<os::Path> draft;
  if (!saveFailed_ && existing_.empty() && !cancelled_()) draft = SaveNew(*assembly, output);
  // Closed before CommitDrafts, which renames the file under the document.
  if (draft) sw_.CloseDoc(draft->native());
  // An assembly that lacks what could not be saved, or what a stopped run did not come to, would
  // look complete, so nothing of the product stays.
  if (saveFailed_ || !existing_.empty() || cancelled_() || !draft || !CommitDrafts()) {
    // Has to precede `stop`: the drafts' folder is made in the output folder, which would not
    // count as empty while the drafts are there.
    DiscardDrafts();
    // What was refused is said already.
    return stop(!existing_.empty() ? ""
                : saveFailed_
                    ? "The product could not be saved whole, so none of its documents are kept."
                    : kStopped);
  }
  // Components that were left out do not undo the product, unlike a failed save; the log tells how
  // many there were.
  if (failedComponents_ > 0)
    state_.LogRow(
        fmt::format("{} component(s) could not be brought into the assembly.", failedComponents_));
  if (std::exchange(state_.renamed, false)) state_.LogRow(kRenamedRow);
  outputs_.push_back(output);
  FinishFileLog(output);
  // The entries name drafts that have just been moved away, so a later product must not find them.
  documents_.clear();
  RemoveTransmitFiles();
  return 1;
}

// Gives the first free name for `path`, or nothing after telling why. With `component` it also
// avoids the stems of open documents, whatever their folder or extension. Once `existing_` is set
// each further call gives nothing, without repeating the message.
std::optional<os::Path> DocumentBuilder::ReserveName(const os::Path& path, bool component) {
  if (!existing_.empty()) return std::nullopt;  // The product will not be kept.
  const std::string extension = path.extension().native();
  const os::Path stem = os::Path(path).replace_extension();
  // Number 0 is the name itself; 1 turns "gear.sldprt" into "gear-1.sldprt".
  const auto numbered = [&](int number) {
    return number == 0 ? path : os::Path(fmt::format("{}-{}{}", stem.native(), number, extension));
  };
  // The `n`th of the numbered names whose stem no open document has.
  const auto candidate = [&](int n) {
    // With "gear" open and `component` set, n = 0 skips number 0 and gives "gear-1", and n = 1
    // gives "gear-2". Without open namesakes, n and the number are the same.
    for (int number = 0;; ++number) {
      const os::Path named = numbered(number);
      if (component && openNames_.contains(ToLower(named.stem().native()))) continue;
      if (n-- == 0) return named;
    }
  };
  int next = 0;
  const translation::NewName taken = state_.names->Take(candidate, next);
  // Remembered beyond this call, because ProcessCatProduct has to drop the whole product for it
  // and must not show a second reason.
  if (taken.error == std::errc::file_exists) {
    existing_ = taken.path;
    Fail(fmt::format("{} exists already, and nothing was written. --overwrite replaces it.",
                     taken.path.native()));
    return std::nullopt;
  }
  if (taken.error) {
    Fail(fmt::format("No file can be made in {}.", path.parent_path().native()));
    return std::nullopt;
  }
  return taken.path;
}

// Saves to the drafts' folder and returns the draft's path, not the final one; the pair of both
// goes to `saved_` for CommitDrafts. Any failure sets `saveFailed_`, which later discards the
// whole product.
std::optional<os::Path> DocumentBuilder::SaveNew(host::ModelDoc& document, const os::Path& path) {
  try {
    // One folder serves all documents of the product and is made at the first save. Making it can
    // throw, which becomes an ordinary failure here.
    if (!drafts_) drafts_.emplace(path.parent_path(), /*hidden=*/true);
  } catch (const std::system_error&) {
    saveFailed_ = true;
    Fail(fmt::format("No file can be made in {}.", path.parent_path().native()));
    return std::nullopt;
  }
  // Under its own file name, so that the assemblies' components are found beside them once all
  // are in place.
  const os::Path draft = *drafts_ / path.filename();
  if (Saved(document.SaveAs(draft, kSaveOptions))) {
    // Its components were placed from their drafts: it names them where they will lie, as a run
    // that wrote them in place would.
    if (document.AsAssembly()) {
      // Children are saved before the assembly that holds them, so `saved_` already pairs each
      // placed draft with its final path. The assembly's own pair is added only afterwards.
      const std::map<os::Path, os::Path> references(saved_.begin(), saved_.end());
      if (!sw_.ReplaceReferencedDocuments(draft, references)) {
        saveFailed_ = true;
        Fail(fmt::format("Problem saving file {}", path.native()));
        return std::nullopt;
      }
    }
    saved_.emplace_back(draft, path);
    return draft;
  }
  saveFailed_ = true;
  Fail(fmt::format("Problem saving file {}", path.native()));
  return std::nullopt;
}

// Renames each draft to its final path, in the order of saving. At the first failure it stops and
// undoes the renames already made. The documents have to be closed by then. Returns true only when
// all are in place.
bool DocumentBuilder::CommitDrafts() {
  // What each rename replaces is kept in the drafts' folder until all are in place, so that a
  // product that cannot be put in place whole leaves the earlier one as it was.
  std::vector<std::pair<os::Path, os::Path>> earlier;  // Kept copy, and where it stood.
  std::size_t placed = 0;
  std::error_code error;
  for (const auto& [draft, path] : saved_) {
    // Kept apart from `error`, which alone decides after the loop whether the product is undone; a
    // file that is merely absent must not count as a failure.
    std::error_code absent;
    // The status of the link itself is asked for, so that even a link whose target is gone counts
    // as something to keep.
    if (std::filesystem::symlink_status(path, absent).type() !=
        std::filesystem::file_type::not_found) {
      // `placed` grows with each rename, so the kept names differ: ".earlier-0", ".earlier-1" and
      // so on.
      const os::Path kept = *drafts_ / fmt::format(".earlier-{}", placed);
      // A hard link keeps the file, or a link itself, without a moment in which the name is free.
      std::filesystem::create_hard_link(path, kept, error);
      // Not every file system has hard links. A regular file can be copied instead; for anything
      // else the error stands.
      if (error && std::filesystem::is_regular_file(path, absent)) {
        error.clear();
        std::filesystem::copy_file(path, kept, error);
      }
      if (error) {
        Fail(fmt::format("{} could not be put in place: {}.", path.native(), error.message()));
        break;
      }
      earlier.emplace_back(kept, path);
    }
    if ((error = os::Rename(draft, path))) {
      Fail(fmt::format("{} could not be put in place: {}.", path.native(), error.message()));
      // The rename did not happen, so the earlier file still stands in its place and needs no
      // return.
      if (!earlier.empty() && earlier.back().second == path) earlier.pop_back();
      break;
    }
    ++placed;
  }
  if (!error) {
    // The drafts' folder is let go only now, since it holds the kept copies that an undo would
    // need.
    saved_.clear();
    drafts_.reset();
    return true;
  }
  // Tells ProcessCatProduct to report a product that could not be saved whole rather than a
  // stopped run.
  saveFailed_ = true;
  // What went in place is of a product that is not whole: the earlier files return, and the new
  // ones that replaced nothing go.
  for (std::size_t i = 0; i < placed; ++i) {
    // The first `placed` entries are the ones renamed. If the third of five fails, `placed` is 2
    // and entries 0 and 1 are undone; the others never left the drafts' folder.
    const os::Path& path = saved_[i].second;
    const auto kept = std::ranges::find(earlier, path, &std::pair<os::Path, os::Path>::second);
    std::error_code ignored;
    if (kept == earlier.end())
      std::filesystem::remove(path, ignored);
    else
      ignored = os::Rename(kept->first, path);
  }
  return false;
}

// The documents are closed first, as they may still be open on files in the folder that goes next.
// `documents_` is emptied because its paths lead into that folder.
void DocumentBuilder::DiscardDrafts() {
  for (const auto& [draft, path] : saved_) sw_.CloseDoc(draft.native());
  saved_.clear();
  drafts_.reset();
  documents_.clear();
}

// Builds what the node holds, going down through BuildSubAssembly, and gathers the placements so
// that the components go in with one call. A component that fails is skipped and the others go on.
void DocumentBuilder::BuildAssemblyNode(host::ModelDoc& assembly, const NodeEntry& node,
                                        const os::Path& folder) {
  std::vector<Placement> placements;
  for (const ComponentEntry& component : node.components) {
    // A stopped run returns without placing anything; the callers ask again and do not save the
    // assembly.
    if (cancelled_()) return;
    std::optional<os::Path> path;
    // A display mesh is a part the host only shows.
    if (HasExtension(component.name, ".x_b") || HasExtension(component.name, ".cgr")) {
      path = BuildPartComponent(component, folder);
    } else {
      // Any other name refers to a node, and the first one of that name is taken.
      const auto sub = std::ranges::find_if(
          state_.nodes, [&](const NodeEntry& entry) { return entry.name == component.name; });
      if (sub == state_.nodes.end()) {
        LeaveOut(fmt::format("{}: the reader gave no structure for it; it is left out.",
                             component.name));
        continue;
      }
      // A product without components makes no document and is not counted as a failure.
      if (sub->components.empty()) continue;
      // For A holding B holding A, `building_` has both when A comes up again. That level is left
      // out, where going down would never end.
      if (building_.contains(sub->name)) {
        LeaveOut(fmt::format("{} holds itself; the repeated level is left out.", sub->name));
        continue;
      }
      path = BuildSubAssembly(*sub, folder);
    }
    // The method that gave no path has already counted the failure.
    if (!path) continue;
    std::optional<std::array<int, 3>> colour;
    if (component.HasColour()) colour = {component.red, component.green, component.blue};
    placements.push_back(
        {*path, host::ToComponentTransform(component.transform), colour, component.ownName});
  }
  InsertComponents(assembly, placements);
}

// Each transmit file is loaded, changed and saved once; further instances get the same draft from
// `documents_`. A file that does not load is only left out, but one that cannot be saved costs the
// whole product.
std::optional<os::Path> DocumentBuilder::BuildPartComponent(const ComponentEntry& component,
                                                            const os::Path& folder) {
  if (const auto found = documents_.find(component.name); found != documents_.end())
    return found->second;
  int errors = 0;
  std::shared_ptr<host::ModelDoc> document = sw_.LoadFile(component.name, errors);
  if (!document) {
    LeaveOut(fmt::format(" Failed in loading the file {}",
                         os::Path(component.name).filename().native()));
    return std::nullopt;
  }
  ApplyBodyTags(*document);
  // The reader's lists are keyed differently: annotations and parameters by the stem of the
  // component's file path, properties by that whole path, and references by the transmit file's
  // name.
  ImportPartAnnotations(*document, os::Path(component.filePath).stem().native());
  AddPartKnowledge(*document, FindReferences(state_.references, component.name),
                   FindProperties(state_.properties, component.filePath));
  const auto renamed = renames_.find(component.name);
  // The comma expression sets the flag and then yields the stem from the map; otherwise
  // ReplaceAtSigns is handed the flag.
  const std::string stem = renamed != renames_.end()
                               ? (state_.renamed = true, PartStem(renamed->second))
                               : ReplaceAtSigns(PartStem(component.name), &state_.renamed);
  const std::optional<os::Path> reserved =
      ReserveName(folder / (stem + std::string(DocumentExtension(*document))), true);
  NoteChangedName(state_, PartStem(component.name), stem, reserved);
  if (reserved)
    AddParameters(*document,
                  FindParameters(state_.parameters, os::Path(component.filePath).stem().native()),
                  *reserved);
  // Without a name no save is tried, and both failures end in the branch below.
  const std::optional<os::Path> draft = reserved ? SaveNew(*document, *reserved) : std::nullopt;
  if (!draft) {
    ++failedComponents_;
    // There is no draft path to close this document by, so it is closed through the document
    // itself.
    CloseOwnDocument(sw_, *document);
    return std::nullopt;
  }
  documents_[component.name] = *draft;
  sw_.CloseDoc(draft->native());
  return draft;
}

// Works like BuildPartComponent for a node: one document for each product name, placed as often as
// needed. It goes back into BuildAssemblyNode for its content, so the deepest assemblies are saved
// first.
std::optional<os::Path> DocumentBuilder::BuildSubAssembly(const NodeEntry& node,
                                                          const os::Path& folder) {
  const std::string key = "\n" + node.name;  // Never a file's name.
  if (const auto found = documents_.find(key); found != documents_.end()) return found->second;
  // A product's name may hold separators; its document stays in the output folder.
  const std::string name = os::SafeFileName(Renamed(node.name, node.name));
  const std::optional<os::Path> reserved = ReserveName(folder / (name + ".sldasm"), true);
  NoteChangedName(state_, node.name, name, reserved);
  // No document is made when no name could be reserved.
  std::shared_ptr<host::ModelDoc> document = reserved ? CreateAssemblyDocument() : nullptr;
  if (!document) {
    ++failedComponents_;
    return std::nullopt;
  }
  const os::Path& path = *reserved;
  // The name stays only while its own content is built, so the same product in two sibling
  // branches is no loop.
  building_.insert(node.name);
  AddPartKnowledge(*document, nullptr, FindProperties(state_.properties, node.name));
  BuildAssemblyNode(*document, node, folder);
  building_.erase(node.name);
  // Saved once whole, before the assembly above places it.
  const std::optional<os::Path> draft = cancelled_() ? std::nullopt : SaveNew(*document, path);
  // Also reached after a stop, where nothing was saved because the content may be incomplete.
  if (!draft) {
    ++failedComponents_;
    return std::nullopt;
  }
  documents_[key] = *draft;
  sw_.CloseDoc(draft->native());
  return draft;
}

// Returns null after telling the user, whether no template is set or the host cannot make a
// document from it.
std::shared_ptr<host::ModelDoc> DocumentBuilder::CreateAssemblyDocument() {
  const std::string templatePath =
      sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultAssemblyTemplate);
  std::shared_ptr<host::ModelDoc> document =
      templatePath.empty() ? nullptr : sw_.NewDocument(templatePath);
  if (!document) {
    Fail("No assembly can be made: set a valid default assembly template in the options.");
    return nullptr;
  }
  return document;
}

// Places all components in one call and then dresses them one by one. Paths, transforms and the
// returned components are matched to the placements by index, so their order must be kept.
void DocumentBuilder::InsertComponents(host::ModelDoc& assembly,
                                       const std::vector<Placement>& placements) {
  host::AssemblyDoc* target = assembly.AsAssembly();
  if (placements.empty() || !target) return;
  std::vector<std::string> paths;
  std::vector<host::ComponentTransform> transforms;
  for (const Placement& placement : placements) {
    paths.push_back(placement.path.native());
    transforms.push_back(placement.transform);
  }
  const std::vector<host::Component*> components = target->AddComponents(paths, transforms);
  // With another count the indices no longer tell which component is which, so none is named or
  // coloured and all are counted as failed.
  if (components.size() != placements.size()) {
    failedComponents_ += static_cast<int>(placements.size());
    Fail(fmt::format("The components of {} could not be placed.",
                     os::Path(assembly.GetPathName()).filename().native()));
    return;
  }
  // Has to be switched on again below; a return added in between would leave the assembly without
  // updates.
  assembly.EnableGraphicsUpdate(false);
  for (std::size_t i = 0; i < components.size(); ++i) {
    components[i]->Select(true);
    target->EditSelection();
    components[i]->DeSelect();
    // The product's own name, so that an export can give it back. Separators of the host's
    // component paths cannot stand in it; a name that a sibling has keeps the host's.
    if (const std::string& name = placements[i].name; !name.empty()) {
      // "a/b@1" becomes "a_b_1". No flag is passed, so this change does not bring the row about
      // renamed files into the log.
      std::string legal = ReplaceAtSigns(name);
      std::ranges::replace(legal, '/', '_');
      components[i]->SetName(legal);
    }
    // The reader's 0 to 255 become the host's 0 to 1: 255, 128, 0 gives 1.0, about 0.5 and 0. A
    // component without a colour keeps the look of its document.
    if (const auto& colour = placements[i].colour)
      components[i]->SetMaterialPropertyValues(
          {(*colour)[0] / 255.0, (*colour)[1] / 255.0, (*colour)[2] / 255.0, 0, 1.0, 0, 0, 0, 0});
  }
  assembly.EnableGraphicsUpdate(true);
  assembly.Rebuild();
}

}  // namespace quilmora::addin_v5
