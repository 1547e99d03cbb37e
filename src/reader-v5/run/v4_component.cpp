// v4_component.cpp: sets the V4 reader up, forwards what it says, and takes in its result.
#include "reader-v5/run/v4_component.h"

#include "os/files.h"
#include "os/library.h"
#include "reader-v5/kernel/attributes.h"
#include "reader-v5/run/v4_reader.h"
#include "translation/fields.h"
#include "translation/message_ids.h"
#include "translation/work_files.h"

namespace quilmora::reader {
namespace {

using translation::FieldText;

// The reader's callbacks are plain functions, so the component in hand is kept here.
struct ComponentInHand {
  // WriteTransmitFile sets this just before the reader's entry runs. The forwarding functions use
  // it without a check, so it must point at a live run whenever the reader can call back. There is
  // one for the whole process, so only one component can be in work at a time.
  Run* run = nullptr;
  // Stays empty unless the reader reports one node with one part. TranslateForHost reads it after
  // the reader has returned.
  std::string singlePartName;
} inHand;

void ForwardV4VerboseMessage(const char* text) { inHand.run->host.messenger.Verbose(text); }
void ForwardV4ErrorMessage(const char* text) { inHand.run->host.messenger.Error(text); }
// The reader gives the total first and the host's messenger takes it last: a total of 10 with 3
// done goes on as 3, 10. A negative number drops the message.
void ForwardV4StatusMessage(const char* text, int total, int done) {
  if (total >= 0 && done >= 0) inHand.run->host.messenger.Status(text, done, total);
}

void ForwardV4TranslationSummary(int, int, const V4SummaryCounters* counters) {
  // Adds several of the reader's counters into one row. If entry 16 has 3 found and 2 translated,
  // and entry 18 has 1 and 1, the row says 4 found, 3 translated, 1 failed. The lists below use
  // each entry from 0 to 20 once; an entry put in two lists would be counted twice.
  const auto row = [counters](const char* label, std::initializer_list<int> entries) {
    TranslationSummaryRow sum{label};
    for (const int entry : entries) {
      sum.found += counters->entries[entry].found;
      sum.translated += counters->entries[entry].translated;
    }
    sum.failed = sum.found - sum.translated;
    return sum;
  };
  const std::array rows{row("Solid Body", {16, 18, 19}),
                        row("Sheet Body", {8, 9, 10, 11, 12, 13, 14, 15, 17, 20}),
                        row("Point", {0}),
                        row("Line", {1}),
                        row("Curve", {7}),
                        row("Composite Curve", {6}),
                        row("Circle", {2}),
                        row("Ellipse", {3}),
                        row("Parabola", {4}),
                        row("Hyperbola", {5}),
                        row("Edge Wireframe", {})};
  if (std::ranges::any_of(rows, &TranslationSummaryRow::found))
    inHand.run->host.messenger.Summary(rows);
}

// A lone part adds no node and only leaves its name for TranslateForHost. Anything else becomes
// one node record for each node given, all marked as below the top.
void CollectV4AssemblyExport(const V4PointerList<V4AssemblyExportNode>* nodes) {
  inHand.singlePartName.clear();
  if (nodes->last - nodes->first == 1 && nodes->first[0]->partCount == 1) {
    inHand.singlePartName = FieldText(nodes->first[0]->parts.first[0]->transmitName);
    return;
  }
  for (const V4AssemblyExportNode* given : *nodes) {
    NodeRecord node{.name = FieldText(given->name), .isBelowTop = true};
    // Cuts at the last dot, so "a.b.model" becomes "a.b". Without a dot, rfind gives npos and
    // substr keeps the whole name.
    if (!given->keepsExtension) node.name = node.name.substr(0, node.name.rfind('.'));
    for (const V4AssemblyExportPart* part : given->parts) {
      const std::string file = FieldText(part->transmitName);
      ComponentRecord component{file.find(".x_b") != file.npos ? file : FieldText(part->otherName)};
      // Transposes the matrix: the translation in the reader's last row, [3][0] to [3][2], lands
      // in elements 3, 7 and 11.
      for (int i = 0; i < 16; ++i) component.transform[i] = part->transform[i % 4][i / 4];
      node.components.push_back(component);
    }
    inHand.run->reports.nodes.Add(std::move(node));
  }
}

TessalyTranslationOptions V4Options(const ReaderSettings& given, bool oneFile) {
  TessalyTranslationOptions options{.flags = {0, oneFile, 0, 1, 0}};
  options.points = given.points;
  options.lines = given.lines;
  options.curves = given.freeFormCurves;
  options.compositeCurves = given.compositeCurves;
  options.circles = options.ellipses = options.parabolas = options.hyperbolas = given.conics;
  options.surfaces = options.faces = options.skins = options.planes = options.otherSurfaces =
      given.surfaces;
  options.volumes = options.solids = given.solids;
  // Circles stand for all conics here, and surfaces for faces, skins and planes, because each
  // group was set from one setting above.
  options.allKinds = options.points && options.lines && options.curves && options.compositeCurves &&
                     options.circles && options.surfaces && options.solids;
  options.alwaysOne = options.alsoAlwaysOne = 1;
  options.visibility = given.visibilityMode == ZQM_SHOWN_AND_HIDDEN ? ZQM_SHOWN_AND_HIDDEN : 0;
  // Combining regions and sewing exclude each other. ZQM_COMBINE_REGIONS turns sewing off,
  // ZQM_SEPARATE_SHEETS turns both off, and any other mode sews sheets and solids.
  options.combineRegions = given.bodyMode == ZQM_COMBINE_REGIONS;
  options.sewSheets = options.sewSolids =
      given.bodyMode != ZQM_SEPARATE_SHEETS && !options.combineRegions;
  options.colours = given.colours;
  return options;
}

// Calls a function that the reader need not have.
template <class... Arguments>
void CallIfPresent(const os::Library& reader, const char* name, Arguments... arguments) {
  // The signature is built from the arguments at the call, so their types must be exactly those of
  // the reader's function; the compiler cannot notice a mismatch. A missing function is skipped
  // silently.
  if (auto* function = reader.Find<void(Arguments...)>(name)) function(arguments...);
}

// False if the file is no V4 model.
bool SetInput(const os::Library& reader, const Run& run, const std::string& path) {
  V4ReaderInputOptions input{};
  int kind = -1;
  auto* checkFile = reader.Find<int(const char*, int*)>("KVB_CheckFile");
  if (!checkFile || !translation::CopyToField(input.path, path)) return false;
  input.modelCount = checkFile(input.path, &kind);
  // The count must be at least 1 before the vector is made, since front() needs an element. Of
  // three models, only the first is asked for: 1, 0, 0.
  if (kind != kV4ModelFile || input.modelCount < 1) return false;
  std::vector<int> models(input.modelCount);
  models.front() = 1;
  input.models = models.data();
  CallIfPresent(reader, "SetInputOptions", input);

  TessalyTranslationOptions options = V4Options(run.host.settings, !run.host.assemblyCallback);
  int unread[36];
  // Comes before SetTranslationOptions, which takes the options by value and would otherwise get
  // the layers still at zero.
  CallIfPresent(reader, "KVB_GetObjLayers", path.c_str(), 1, +options.layers, +unread);
  CallIfPresent(reader, "SetTranslationOptions", options);
  return true;
}

bool WriteTransmitFile(const os::Library& reader, Run& run, const os::Path& file, bool binary,
                       double version) {
  const char* name = file.c_str();
  V4ReaderOutputOptions output{1, 1, &name, binary, version};
  CallIfPresent(reader, "SetOutputOptions", &output);
  CallIfPresent(reader, "SetVerboseMessageFnPtr", ForwardV4VerboseMessage);
  CallIfPresent(reader, "SetStatusMessageFnPtr", ForwardV4StatusMessage);
  CallIfPresent(reader, "SetErrorMessageFnPtr", ForwardV4ErrorMessage);
  CallIfPresent<V4SummaryFn>(reader, "SetTranslationSummaryFnPtr", ForwardV4TranslationSummary);
  if (run.host.assemblyCallback)
    CallIfPresent<V4AssemblyExportFn>(reader, "SetAssemblyExportFnPtr", CollectV4AssemblyExport);
  // Must precede the entry call, during which the callbacks need the run. It also empties
  // singlePartName, so that a name from an earlier component is not taken for this one's.
  inHand = {&run};
  auto* entry = reader.Find<int()>("TESSALYEntry");
  return entry && run.partition.InOutput(entry) >= 0;
}

std::optional<Component> TranslateForHost(const os::Library& reader, Run& run,
                                          const std::string& name) {
  const bool binary = run.host.IsBinaryOutput();
  const std::optional<os::Path> file = translation::CreateUniqueFile(
      run.GetOutputFolder() / (name + (binary ? ".xmt_bin" : ".xmt_txt")));
  if (!file) return std::nullopt;
  const bool written =
      WriteTransmitFile(reader, run, *file, binary, run.host.output->transmitVersion);
  // The reader may have written its parts under other names.
  if (std::error_code error; std::filesystem::is_empty(*file, error))
    std::filesystem::remove(*file, error);
  if (!written) return std::nullopt;
  return Component{
      .name = inHand.singlePartName.empty() ? file->stem().native() : inHand.singlePartName,
      .whiteMeansNoColour = true};
}

std::optional<Component> ReceiveV4TransmitFile(const os::Library& reader, Run& run,
                                               const std::string& name, const std::string& label) {
  constexpr double kTransmitVersion = 15;
  const os::TemporaryFolder folder;
  if (!WriteTransmitFile(reader, run, folder / (name + ".xmt_bin"), true, kTransmitVersion))
    return std::nullopt;
  const std::vector<PK_PART_t> parts = run.partition.InOutput(
      [&] { return AskList(PK_PART_receive, (folder / name).c_str(), PK_transmit_format_binary); });
  // AssembleBodies would make an empty assembly from an empty list, so nothing received is caught
  // first and counts as failure.
  const PK_ASSEMBLY_t assembly = parts.empty() ? PK_ENTITY_null : run.AssembleBodies(parts);
  if (!assembly) return std::nullopt;
  SetNameAttribute(assembly, label);
  return Component{.part = assembly};
}

}  // namespace

std::optional<Component> TranslateV4Component(Run& run, const std::string& path) {
  const translation::Messenger& messenger = run.host.messenger;
  const os::Library reader(os::LibraryPath("Tessaly", run.host.installationFolder));
  if (!reader || !SetInput(reader, run, path)) {
    messenger.Log(0, reader ? message::kNotV4Model : message::kNoV4Reader);
    return std::nullopt;
  }
  const std::string name = os::SafeFileName(PartNameOf(path));
  // A host with an assembly callback gets the name of a file in its output folder. Otherwise the
  // result passes through a temporary file into the output partition and comes back as an
  // assembly.
  std::optional<Component> component =
      run.host.assemblyCallback
          ? TranslateForHost(reader, run, name)
          : ReceiveV4TransmitFile(reader, run, name, std::string(os::StoredFileName(path)));
  if (!component) messenger.Log(0, message::kV4Failed, path);
  return component;
}

}  // namespace quilmora::reader
