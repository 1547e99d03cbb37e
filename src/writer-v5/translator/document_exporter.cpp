// document_exporter.cpp: a product's components are written before it, because it reads them.
#include "writer-v5/translator/document_exporter.h"

#include <fmt/core.h>

#include <ranges>
#include <utility>

#include "common/text.h"
#include "os/files.h"
#include "translation/message_ids.h"
#include "translation/tree/entity_names.h"
#include "writer-v5/api/module.h"
#include "writer-v5/translator/body_exporter.h"
#include "writer-v5/translator/wire_exporters.h"

namespace quilmora::writer {
namespace {

using translation::CPsInstance;
using translation::CPsPart;

// CATIA opens only files whose names are ASCII.
std::string SanitisedName(std::string_view name) {
  std::string safe = os::SafeFileName(name);
  std::ranges::replace_if(
      safe, [](unsigned char c) { return c >= 0x80; }, '_');
  return safe;
}

std::array<double, 16> MatrixOf(const Transform& t) {
  return {t.x.x, t.x.y, t.x.z, 0, t.y.x,      t.y.y,      t.y.z,      0,
          t.z.x, t.z.y, t.z.z, 0, t.origin.x, t.origin.y, t.origin.z, 1};
}

translation::ExistingFiles RuleOf(int existingFiles) {
  switch (existingFiles) {
    case WRITER_EXISTING_REPLACED:
      return translation::ExistingFiles::kReplaced;
    case WRITER_EXISTING_REFUSED:
      return translation::ExistingFiles::kRefused;
    default:
      return translation::ExistingFiles::kBeside;
  }
}

}  // namespace

DocumentExporter::DocumentExporter(Host& host, translation::Statistics& statistics)
    : host_(host),
      context_{host.messenger, statistics},
      // A later translation of a batch numbers its components beside the earlier one's. What was
      // kept is known by its absolute path, whatever path the output was given by.
      names_(
          RuleOf(host.existingFiles),
          [&host](const os::Path& path) {
            return host.kept.contains(std::filesystem::absolute(path).lexically_normal().native());
          }),
      application_(host) {}

bool DocumentExporter::Write(const CPsPart& root, const os::Path& path, bool asProduct) {
  folder_ = path.parent_path();
  names_.Promise(path);
  if (asProduct)
    OpenProduct(path, root);
  else
    OpenPart(path, {&root}, root.properties ? &*root.properties : nullptr);
  // A product cut short would look whole; what was written of it goes again.
  if (isCancelled_) {
    host_.messenger.Log(0, message::kCancelled);
    if (asProduct) return false;
  }
  if (context_.featureCount == 0) return false;
  application_.CloseDocument();
  application_.Commit();
  return true;
}

template <class Entity>
void DocumentExporter::ExportEach(const std::vector<Entity>& entities, int announcement,
                                  int label) {
  if (entities.empty()) return;
  translation::Messenger& messenger = host_.messenger;
  messenger.Verbose(messenger.Text(announcement));
  const std::string status = messenger.Text(label);
  int done = 0;
  for (const Entity& entity : entities) {
    isCancelled_ = isCancelled_ || host_.isAborted;
    if (isCancelled_) break;
    messenger.Status(status, ++done, static_cast<int>(entities.size()));
    // A loss names its body; one without a name is told by its place, as `info` lists the file.
    messenger.subject = translation::BodySubject(entity.attributes.name, entity.place);
    // What is of no body of the file, as the host's own points.
    if (messenger.subject.empty())
      messenger.subject = fmt::format("{} {} of {}", status, done, entities.size());
    Export(context_, entity);
  }
  messenger.subject.clear();
}

void DocumentExporter::OpenPart(const os::Path& path, const Parts& parts,
                                const translation::DocumentProperties* properties) {
  const CPsPart& first = *parts.front();
  context_.mainSolid = first.solids.empty() ? nullptr : &first.solids.front();
  application_.OpenDocument(path, /*asProduct=*/false, first.tag,
                            context_.mainSolid ? context_.mainSolid->attributes.name : "",
                            properties);
  for (const CPsPart* part : parts) {
    std::vector<const translation::CPsBrep*> bodies;
    for (const auto* kind : {&part->solids, &part->sheets})
      for (const translation::CPsBrep& body : *kind) bodies.push_back(&body);
    context_.shares.Plan(bodies);
    ExportEach(part->solids, message::kWritingSolids, message::kSolidLabel);
    ExportEach(part->sheets, message::kWritingSheets, message::kSheetLabel);
    ExportEach(part->points, message::kWritingPoints, message::kPointLabel);
    ExportEach(part->curves, message::kWritingCurves, message::kCurveLabel);
  }
  context_.shares.Plan({});
}

void DocumentExporter::OpenProduct(const os::Path& path, const CPsPart& assembly) {
  const std::string name = path.stem().native();
  std::vector<Component> components;
  if (assembly.HasGeometry()) components.push_back({WritePart(name + "_BODIES", {&assembly})});

  // The tree lists an assembly's instances last first; a product keeps the transmit file's order,
  // which is its source's.
  const auto inOrder = assembly.instances | std::views::reverse;
  Parts sheetsAndWires;
  for (const CPsInstance& instance : inOrder)
    if (instance.kind == translation::InstanceKind::kSheetsWires)
      sheetsAndWires.push_back(instance.part.get());
  if (!sheetsAndWires.empty())
    components.push_back({WritePart(name + "_SHEETS_WIRES", sheetsAndWires)});

  for (const CPsInstance& instance : inOrder)
    if (instance.kind == translation::InstanceKind::kComponent && !isCancelled_)
      components.push_back({DocumentOf(*instance.part), instance.transform, instance.attributes});

  application_.OpenDocument(path, /*asProduct=*/true, assembly.tag, {},
                            assembly.properties ? &*assembly.properties : nullptr);
  for (const Component& component : components) AddComponent(component);
}

void DocumentExporter::AddComponent(const Component& component) {
  const auto& [path, placement, attributes] = component;
  const int id = CCatV5Module::AddExistingComponent(path.native(), MatrixOf(placement));
  if (id <= 0) return host_.messenger.Log(0, message::kNotPlaced, path.filename().native());
  // A name that a sibling has already is refused, and leaves the numbered one.
  if (!attributes.name.empty()) CCatV5Module::SetComponentInstanceName(id, attributes.name);
  if (attributes.colour) CCatV5Module::SetComponentColor(id, ToColor(*attributes.colour));
}

os::Path DocumentExporter::WritePart(const std::string& name, const Parts& parts,
                                     const translation::DocumentProperties* properties) {
  const os::Path path = NewPath(name, kPartExtension);
  OpenPart(path, parts, properties);
  application_.CloseDocument();
  return path;
}

const os::Path& DocumentExporter::DocumentOf(const CPsPart& part) {
  if (const auto written = documents_.find(&part); written != documents_.end())
    return written->second;
  if (!part.IsAssembly())
    return documents_[&part] =
               WritePart(part.name, {&part}, part.properties ? &*part.properties : nullptr);
  const os::Path path = NewPath(part.name, kProductExtension);
  OpenProduct(path, part);
  application_.CloseDocument();
  return documents_[&part] = path;
}

os::Path DocumentExporter::NewPath(const std::string& name, std::string_view extension) {
  const std::string stem = name.empty() ? "BODY" : SanitisedName(name);
  // Counting goes on from the last name given, or many parts of one name would cost its square.
  int& next = nextNumbers_[name.empty() ? "" : ToLower(stem + std::string(extension))];
  const translation::NewName taken = names_.Take(
      [&](int number) {
        return folder_ / (number == 0 && !name.empty()
                              ? fmt::format("{}{}", stem, extension)
                              : fmt::format("{}_{}{}", stem, number, extension));
      },
      next);
  // What this run wrote goes again, as for any failure.
  if (taken.error == std::errc::file_exists) throw ExistingFileError(taken.path.native());
  if (taken.error)
    throw DocumentError(
        fmt::format("{} cannot be written: {}", taken.path.native(), taken.error.message()));
  // A user who looks for the component's file must be told its name.
  const std::string plain = stem + std::string(extension);
  if (!name.empty() && stem != name)
    host_.messenger.Note(fmt::format(
        "The name \"{}\" is written as the file {}: a CATIA file's name is ASCII, holds none of "
        "/ \\ : * ? \" < > |, is at most 200 bytes long and does not begin with \".quilmora-\"",
        name, taken.path.filename().native()));
  else if (!name.empty() && taken.path.filename() != plain)
    host_.messenger.Note(fmt::format(
        "The name \"{}\" is written as the file {}: {} names another document, letter case aside",
        name, taken.path.filename().native(), plain));
  return taken.path;
}

}  // namespace quilmora::writer
