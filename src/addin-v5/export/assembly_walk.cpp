// assembly_walk.cpp: the walk of an assembly and the direct translation of its parts.
#include "addin-v5/export/assembly_walk.h"

#include <fmt/format.h>

#include <algorithm>

#include "addin-v5/export/export_state.h"
#include "addin-v5/export/part_data.h"
#include "common/text.h"
#include "os/files.h"
#include "os/own_files.h"
#include "os/paths.h"
#include "writer-v5/document/document.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Walks the active assembly's component tree, translates each part configuration once, and builds
// the table of products from which the assembly can be written. Run starts WalkLevel at the root;
// WalkLevel calls itself for subassemblies and TranslateComponent for parts, which saves a
// transmit file and passes it to TranslateComponentDirect. That function loads the writer library,
// sets it up, runs it and lets it go again for each component. The shared export state carries the
// library, the log, the reference elements and the properties between these steps, so components
// must be handled one after another. Negative results are errors: some end the whole walk, others
// cost one component.
ExportState& State() { return GetExportState(); }

constexpr double kMillimetresPerMetre = 1000;
constexpr std::string_view kNothingToTranslate =
    "None of the selected entities that are supported are available in input file.";

// Restores a component's suppression and visibility as the walk found them.
class ResolvedForWalk {
 public:
  // Both states are read before either is changed, so that the destructor knows what to put back.
  explicit ResolvedForWalk(host::Component& component) : component_(component) {
    lightweight_ = component.GetSuppression() == host::SuppressionState::Lightweight;
    hidden_ = component.IsHidden(false);
    if (lightweight_) component.SetSuppression(host::SuppressionState::Resolved);
    if (hidden_) component.SetVisibility(true);
  }
  // Runs on each way out of the scope, exceptions included, and touches only what the constructor
  // changed. The component must therefore outlive this object.
  ~ResolvedForWalk() {
    if (lightweight_) component_.SetSuppression(host::SuppressionState::Lightweight);
    if (hidden_) component_.SetVisibility(false);
  }
  ResolvedForWalk(const ResolvedForWalk&) = delete;
  ResolvedForWalk& operator=(const ResolvedForWalk&) = delete;

 private:
  host::Component& component_;
  bool lightweight_ = false, hidden_ = false;
};

// Hands the component's wires to the writer and answers how many there were. The function comes
// from the writer library, which must be loaded first. Without a host, after a failed collection
// or without that function the answer is 0, which callers treat as no wires.
int SendComponentWires(host::Component* component) {
  if (State().sw == nullptr) return 0;
  CWireFrame wires;
  if (wires.Collect(*State().sw, component) != 0) return 0;
  auto* set = QUILMORA_WRITER(SetWiresBySturucture);
  if (set == nullptr) return 0;
  set(wires.Count(), wires.Records());
  State().writerStatus = 0;
  return wires.Count();
}

}  // namespace

std::string FileBaseName(const os::Path& path) { return path.stem().string(); }

// For bracket.SLDPRT, "bracket-2" gives an empty name, while "bracket-left" is kept as the user's
// own. The size test matters because all_of is true for an empty range: without it "bracket-"
// would pass for the host's name.
std::string OwnComponentName(const host::Component& component) {
  const std::string name = component.GetName();
  const std::string stem = FileBaseName(component.GetPathName()) + "-";
  // The host's own, "document-N", says nothing that the product's default would not.
  const bool hostsOwn =
      name.size() > stem.size() && name.starts_with(stem) &&
      std::ranges::all_of(name.substr(stem.size()), [](char c) { return c >= '0' && c <= '9'; });
  return hostsOwn ? std::string() : name;
}

std::string ChangedNameNote(std::string_view name, const os::Path& file) {
  return fmt::format(
      "The name \"{}\" is written as the file {}: a CATIA file's name is ASCII, holds none of "
      "/ \\ : * ? \" < > |, is at most 200 bytes long and does not begin with \"{}\"",
      name, file.filename().native(), os::kOwnPrefix);
}

std::string OwnNameNote(std::string_view name, const os::Path& file) {
  return fmt::format(
      "The name \"{}\" is written as {}: a name that begins with \"{}\" is the program's own", name,
      file.native(), os::kOwnPrefix);
}

// Gives one underscore per character, not per byte: "Träger" becomes "Tr_ger" although ä takes two
// bytes. Different names can so become equal; MakeUniquePath numbers the files apart.
std::string ReplaceNonAscii(std::string_view text) {
  std::string ascii;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A plain char may be signed, and bytes from 0x80 up would then be negative and pass the test
    // without the cast.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ascii += text[i];
      continue;
    }
    // The bytes that continue a character's UTF-8 form are the same character.
    ascii += '_';
    while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return ascii;
}

int TranslateComponentDirect(std::string_view componentName, const os::Path& transmitPath,
                             const os::Path& outputPath, int releaseIndex,
                             const ExportSwitches& switches, const os::Path& installationFolder,
                             host::Component* component) {
  ExportState& state = State();
  const bool single = !state.batchMode;
  const std::string status = fmt::format("Processing Component : {}", componentName);
  ShowExportStatus(status);
  if (state.batchMode) {
    LogRow(status);
  } else if (state.exportMode == ExportMode::kProduct && state.log) {
    state.log->BeginSection(true);
    state.log->WriteFileInfoItem(CLogFile::Item::kComponent,
                                 std::string(componentName) + ".SLDPRT");
  }
  const auto endSection = [&] {
    if (single && state.log) state.log->EndSection();
  };
  // Cut short, a component's path would name another file.
  if (!FitsRecord(outputPath) || !FitsRecord(transmitPath)) {
    // The size includes the closing zero, so the longest path is one byte shorter.
    LogRow(fmt::format("The output path {} is longer than {} bytes.", outputPath.string(),
                       TVX_PATH_SIZE - 1));
    endSection();
    std::error_code ignored;
    std::filesystem::remove(transmitPath, ignored);
    return -1;
  }
  // The library must be loaded before the wires are sent and before the input, output, switches
  // and callbacks are set.
  state.writer = os::Library(os::LibraryPath(kWriterLibrary, installationFolder));
  if (!state.writer) {
    LogRow("Failed to load translation component.");
    endSection();
    return -1;
  }
  // Wires reach the writer directly, not through the transmit file. A part with wires alone may
  // thus lack that file and still be translated; only when both are missing is there nothing to
  // do.
  const int wires = switches.points ? SendComponentWires(component) : 0;
  std::error_code ignored;
  if (!std::filesystem::exists(transmitPath, ignored) && wires == 0) {
    LogRow(kNothingToTranslate);
    endSection();
    state.writer = os::Library();
    return -1;
  }
  SetWriterInput(transmitPath);
  SetWriterOutput(outputPath, releaseIndex);
  SetWriterSwitches(switches);
  RegisterWriterCallbacks(false);
  const int code = RunWriterTranslate();
  state.writer = os::Library();
  std::filesystem::remove(transmitPath, ignored);

  if (code < 0) {
    if (single && state.log && code != TVX_NO_SCHEMA_FOLDER && code != TVX_NO_MESSAGE_CATALOGUE)
      state.log->FlushErrors();
    // Keeps a document without content from staying at the output path.
    if (code == TVX_NOTHING_TO_TRANSLATE) std::filesystem::remove(outputPath, ignored);
    if (const std::optional<std::string_view> text = ComponentErrorText(code))
      LogRow(std::string(*text), false);
  }
  if (code < 0) endSection();
  ShowExportStatus("");
  return code;
}

CReadSldAsm::CReadSldAsm(host::SldWorks& sw, os::Path installationFolder, os::Path outputFolder,
                         std::string productName, const ExportSwitches& switches, int releaseIndex)
    : sw_(sw),
      installationFolder_(std::move(installationFolder)),
      outputFolder_(std::move(outputFolder)),
      productName_(std::move(productName)),
      switches_(switches),
      releaseIndex_(releaseIndex),
      names_(State().existingFiles) {}

namespace {

// Thrown by MakeUniquePath and caught in Run, so that a file of an earlier run ends the walk from
// any depth at once, with its path.
struct ExistingComponent {
  os::Path path;
};

}  // namespace

// Tries the path itself first, then numbered ones with the same extension: bolt, bolt_1, bolt_2.
// Only an already existing file is thrown; for other errors the path is returned all the same.
os::Path CReadSldAsm::MakeUniquePath(const os::Path& path) {
  int next = 0;
  const translation::NewName taken = names_.Take(
      [&](int n) {
        return n == 0 ? path
                      : path.parent_path() / fmt::format("{}_{}{}", FileBaseName(path), n,
                                                         path.extension().string());
      },
      next);
  // Of an earlier run: a second run gives the same files, or none. A folder where nothing can
  // be held fails later, when the document is written.
  if (taken.error == std::errc::file_exists) throw ExistingComponent{taken.path};
  return taken.path;
}

// On success answers the number of the root's children, suppressed ones included. When a file
// exists already or an exception ends the walk, the table is emptied, so that no half-built
// product is taken from it.
int CReadSldAsm::Run() {
  host::ModelDoc* document = sw_.ActiveDoc();
  if (document == nullptr) return -1;
  const host::Component* root = document->GetActiveConfiguration().GetRootComponent();
  table_.clear();
  translated_.clear();
  // The product itself is written last, under the name that the user chose.
  names_.Promise(outputFolder_ / (productName_ + std::string(kProductExtension)));
  if (root == nullptr) return -1;
  // The top assembly opens the chain of open assemblies, so a component that places it again is
  // caught as well.
  within_ = {document->GetPathName()};
  try {
    return WalkLevel(0, root->GetChildren(), {}, productName_, document, {});
  } catch (const ExistingComponent& existing) {
    existing_ = existing.path;
    table_.clear();
    return kComponentExists;
  } catch (...) {
    table_.clear();
    return -1;
  }
}

// `levelPlacement` is the level's placement in the top assembly's frame, in millimetres. An entry
// joins the table only after the loop over its children, so subassemblies come before the assembly
// that holds them and the root comes last.
int CReadSldAsm::WalkLevel(int depth, const std::vector<host::Component*>& children,
                           const Transform& levelPlacement, const std::string& levelName,
                           host::ModelDoc* levelDocument, const std::string& levelConfiguration) {
  ProductEntry entry{levelName, depth > 0, {}, nullptr};
  const int count = static_cast<int>(children.size());
  // An empty level is reported but not refused: it still gets its table entry, and the result is
  // 0.
  if (count == 0) ReportMissingInput(-1001, levelName);
  int suppressed = 0;
  const Transform toLevel = levelPlacement.Inverse();
  for (host::Component* child : children) {
    // Between components is a safe point: what was written so far is this run's alone.
    if (ExportCancelled()) return kExportStopped;
    // The last component's translator left its own schema folder.
    RestoreHostSchema();
    const os::Path path = child->GetPathName();
    State().documentsRead.push_back(path);
    std::error_code ignored;
    // Suppressed components are left out without counting as failures. A missing file is reported
    // once, however often it is placed.
    if (child->GetSuppression() == host::SuppressionState::Suppressed) {
      ++suppressed;
      const bool exists = std::filesystem::exists(path, ignored);
      if (!exists && missingFiles_.insert(path).second) ReportMissingInput(0, path);
      // The two counts can only meet at the last child, and only if all children are suppressed.
      if (exists && suppressed == count) ReportMissingInput(-1000, levelName);
      continue;
    }
    // An assembly that lies inside itself is left out, as a loss; the rest of the tree is written.
    if (std::ranges::any_of(within_,
                            [&](const os::Path& at) { return os::IsSameFile(at, path); })) {
      LogRow(fmt::format("Component {} places the assembly {} inside itself, and is left out.",
                         child->GetName(), path.string()));
      ++failed_;
      continue;
    }
    const std::string configuration = child->GetReferencedConfiguration();
    host::ModelDoc* model = child->GetModelDoc();
    if (model == nullptr) return -1;
    // Decides below whether the file name needs the configuration: bracket with one configuration
    // stays "bracket", with several it becomes "bracket_Long" for the configuration Long.
    const std::size_t configurations = model->GetConfigurationNames().size();

    Transform placement = ToFrame(child->GetTransform());
    // Only the origin is a length and needs scaling; 0.25 m becomes 250 mm.
    placement.origin = placement.origin * kMillimetresPerMetre;
    // The product stores placements relative to its own level. Without rotation, a level at x =
    // 100 and a child at x = 250 give 150.
    const Transform relative = toLevel * placement;
    // The first three values become whole numbers by truncation, so 0.5 gives 127. Without values
    // the component has no colour.
    std::optional<std::array<int, 3>> colour;
    if (const auto values = child->GetMaterialPropertyValues())
      colour =
          std::array{static_cast<int>((*values)[0] * 255), static_cast<int>((*values)[1] * 255),
                     static_cast<int>((*values)[2] * 255)};

    // Having children is what makes a component an assembly here. An assembly document without any
    // takes the part's way, where TranslateComponent reports it and answers -1.
    const std::vector<host::Component*> grandChildren = child->GetChildren();
    const bool isAssembly = !grandChildren.empty();
    // The same file in another configuration is another document, while a repeated pair reuses the
    // first result.
    const auto key = std::pair{path.string(), configuration};
    auto found = translated_.find(key);
    if (found == translated_.end()) {
      const std::string suffix = configurations > 1 ? "_" + configuration : "";
      const std::string named = FileBaseName(path) + suffix;
      const std::string base = os::SafeFileName(ReplaceNonAscii(FileBaseName(path)) + suffix);
      // A user who looks for the component's file must be told its name.
      const auto noteName = [&](const os::Path& output) {
        if (base == named) return;
        notes_.push_back(ChangedNameNote(named, output));
        LogRow(notes_.back());
      };
      if (!isAssembly) {
        // The name is settled before translating, because TranslateComponent builds both its
        // transmit file and its output from this file's stem.
        const os::Path output =
            MakeUniquePath(outputFolder_ / (base + std::string(kPartExtension)));
        noteName(output);
        const int result = TranslateComponent(FileBaseName(output), *child);
        // These two codes end the whole walk, at each level, whereas other errors cost only this
        // component.
        if (result == TVX_NO_MESSAGE_CATALOGUE || result == TVX_NO_SCHEMA_FOLDER) return result;
        // A part that the stop cut short saved only what it had.
        if (ExportCancelled()) return kExportStopped;
        // Recorded even on failure, so that the next placement of the same part does not translate
        // it again. That placement finds no document and is counted as failed below.
        translated_[key] = output.string();
        if (result < 0) {
          ++failed_;
          continue;
        }
      } else {
        const os::Path output =
            MakeUniquePath(outputFolder_ / (base + std::string(kProductExtension)));
        noteName(output);
        const std::string name = FileBaseName(output);
        // For an assembly the map holds the bare name, for a part the full output path; the
        // extension is added when the component is entered.
        translated_[key] = name;
        // Stays in force until the level below is walked, then puts the subassembly's state back.
        const ResolvedForWalk resolved(*child);
        // Only assemblies that are still open belong in this list. It is shortened again before
        // the result is examined, so that siblings may use the same assembly.
        within_.push_back(path);
        const int result =
            WalkLevel(depth + 1, grandChildren, placement, name, model, configuration);
        within_.pop_back();
        if (result == TVX_NO_MESSAGE_CATALOGUE || result == TVX_NO_SCHEMA_FOLDER ||
            result == kExportStopped)
          return result;
      }
      // The iterator still marks the end from the first search, so the new entry has to be looked
      // up.
      found = translated_.find(key);
    } else if (!isAssembly &&
               !std::filesystem::exists(writer::WhereDocumentLies(found->second), ignored)) {
      ++failed_;
      continue;
    }
    entry.components.push_back(
        {isAssembly ? found->second + std::string(kProductExtension) : found->second, colour,
         relative, levelName, OwnComponentName(*child)});
  }
  if (State().documentProperties && levelDocument)
    entry.properties = CollectDocumentProperties(*levelDocument, levelConfiguration);
  table_.push_back(std::move(entry));
  return count;
}

// Saves the part's shown configuration as a transmit file and has it translated into a draft. A
// result below 0 means that no part was written; `writeFailed_` additionally remembers failures to
// save or write for the whole walk.
int CReadSldAsm::TranslateComponent(const std::string& baseName, host::Component& component) {
  const ResolvedForWalk resolved(component);
  host::ModelDoc* document = component.GetModelDoc();
  if (document == nullptr) return -1;
  const std::string configuration = component.GetReferencedConfiguration();
  // Reached by an assembly whose component has no children.
  if (document->GetType() == host::DocumentType::Assembly) {
    ReportMissingInput(-1000, baseName);
    return -1;
  }
  const os::Path transmit = transmitFolder_ / (baseName + ".x_t");
  const os::Path output = outputFolder_ / (baseName + std::string(kPartExtension));
  std::error_code ignored;
  // Such a part is noted as a loss but not refused: any other geometry it has still goes on.
  if (const host::PartDoc* part = document->AsPart(); part && !part->GetGraphicsBodies().empty()) {
    // A part opened from a display mesh has no geometry for the writer, which must not pass
    // for one that its user left empty.
    losses_.push_back(fmt::format(
        "{}: its {} display mesh bodies are not written: a V5 part of this export holds no mesh.",
        baseName, part->GetGraphicsBodies().size()));
    LogRow(losses_.back());
  }
  // With no bodies, the part goes on only if points are switched on and wires are found. Otherwise
  // an empty part is written straight to the output, without a draft, and counts as success.
  if (host::PartDoc* part = document->AsPart();
      part && part->GetBodies(host::BodyKind::All).empty()) {
    CWireFrame wires;
    // Nothing for the writer, yet the part stands in its product, as one whose bodies were all
    // hidden where it came from: an empty part keeps its place.
    if (!switches_.points || wires.Collect(sw_, &component) != 0 || wires.Count() == 0) {
      if (WriteEmptyPart(output, releaseIndex_)) return 0;
      writeFailed_ = true;
      return TVX_DOCUMENT_NOT_WRITTEN;
    }
  }
  // The configuration must be shown before the save, which writes the document as it stands.
  if (!configuration.empty()) document->ShowConfiguration(configuration);
  {
    // The tags must last through the save, hence the block around the two.
    const FaceTagScope tags(document->AsPart());
    const host::SaveResult saved =
        document->SaveAs(transmit, host::SaveOptions::Silent | host::SaveOptions::Copy);
    // A failed save does not return here: the part may still have wires, and the next step checks
    // whether the transmit file exists.
    writeFailed_ = writeFailed_ || !host::Succeeded(saved.result) || !saved.saved;
  }
  ExportState& state = State();
  // Cleared before and after each part, so that no component inherits another's elements or
  // properties.
  state.referenceElements.reset();
  state.properties.reset();
  if (state.referenceGeometry) {
    state.referenceElements = std::make_unique<RefElementList>();
    CollectPartReferenceGeometry(*document, configuration, std::nullopt, *state.referenceElements);
  }
  if (state.documentProperties)
    state.properties = CollectDocumentProperties(*document, configuration);
  // The part keeps its own file name, which its document's names follow.
  if (!drafts_) {
    try {
      drafts_.emplace(outputFolder_, /*hidden=*/true);
    } catch (const std::system_error&) {
      writeFailed_ = true;
      return TVX_DOCUMENT_NOT_WRITTEN;
    }
  }
  const os::Path draft = *drafts_ / output.filename();
  const int result = TranslateComponentDirect(baseName, transmit, draft, releaseIndex_, switches_,
                                              installationFolder_, &component);
  // Only a successful result that really left a file is registered as the draft of its output.
  if (result >= 0 && std::filesystem::exists(draft, ignored)) writer::AddDraft(draft, output);
  writeFailed_ =
      writeFailed_ || result == TVX_DOCUMENT_NOT_WRITTEN || result == TVX_OUTPUT_NOT_WRITTEN;
  state.referenceElements.reset();
  state.properties.reset();
  return result;
}

// Code 0 names a missing file; negative codes say that there is nothing to translate, and -1001
// also leaves out the component row. Callers may pass a bare name: whatever does not end in
// .SLDPRT is shown as an assembly, so "frame" becomes "frame.SLDASM". In a batch only the message
// row is written.
void CReadSldAsm::ReportMissingInput(int code, const os::Path& path) {
  ExportState& state = State();
  const bool single = !state.batchMode && state.log;
  if (single) {
    state.log->BeginSection(code != -1001);
    if (code != -1001) {
      const std::string extension =
          EqualsIgnoringCase(path.extension().string(), ".SLDPRT") ? ".SLDPRT" : ".SLDASM";
      state.log->WriteFileInfoItem(CLogFile::Item::kComponent, FileBaseName(path) + extension);
    }
  }
  LogRow(code < 0 ? std::string(kNothingToTranslate)
                  : fmt::format("Referenced file {} does not exist.", path.string()));
  if (single) state.log->EndSection();
}

}  // namespace quilmora::addin_v5::exporting
