// info.cpp: `quilmora info` for a V5 document: its kind, its bodies or components, its containers.
#include <fmt/core.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/info_sections.h"
#include "model-v5/container/locate.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/probe_release.h"
#include "model-v5/entities/solid_topology.h"
#include "model-v5/product/product.h"

namespace quilmora::cli {
namespace {

using Json = nlohmann::ordered_json;
using v5::DocumentType;

const char* KindName(DocumentType type) {
  constexpr const char* kNames[] = {"part", "product", "cgr", "drawing", "shape", "material"};
  return type < DocumentType::kPart ? "unsupported" : kNames[static_cast<int>(type)];
}

const char* KindName(const v5::CC5Group& group) {
  switch (group.GetTypeCode()) {
    case v5::entity_type::kSolidGroup:
      return "solid";
    case v5::entity_type::kSurfaceGroup:
      return "surface";
    case v5::entity_type::kCurveGroup:
      return "curve";
    case v5::entity_type::kPointGroup:
      return "point";
    default:
      return "mixed";
  }
}

void DescribePart(const v5::Opened<v5::CC5PartInside>& opened, Json& info) {
  if (!opened.document) return info["problems"].push_back(opened.error);
  v5::CC5PartInside& part = *opened.document;
  for (const std::string& problem : part.GetProblems()) info["problems"].push_back(problem);
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const std::unique_ptr<v5::CC5Group> group = part.GetGroup(i);
    if (!group || group->IsReferencePlane()) continue;
    Json body{{"name", group->GetName()}, {"kind", KindName(*group)}};
    // The import leaves hidden bodies out unless asked, so a user needs to see them here.
    if (!group->IsShown()) body["hidden"] = true;
    if (group->IsHistory()) body["history"] = true;
    info["bodies"].push_back(body);
  }
}

Json DescribeComponent(const v5::CC5ProdAsm& node) {
  Json component{{"name", node.instanceName}, {"file", node.path}, {"shown", node.IsShown()}};
  if (!node.foundWhere.empty()) component["found"] = node.foundWhere;
  if (node.linkState == v5::LinkState::kMissing) component["problem"] = "is missing";
  if (node.linkState == v5::LinkState::kOtherDocument) component["problem"] = "is another document";
  if (!node.error.empty()) component["problem"] = node.error;
  for (const v5::CC5ProdAsm& child : node.children)
    component["components"].push_back(DescribeComponent(child));
  return component;
}

// A failure if its structure could not be read, a loss if only some of it.
ExitCode DescribeProduct(const os::Path& path, Json& info) {
  const v5::CC5Product product(path);
  for (const std::string& problem : product.GetProblems()) info["problems"].push_back(problem);
  if (product.GetRoot() == nullptr) {
    info["problems"].push_back(product.GetError());
    return ExitCode::kFailed;
  }
  for (const v5::CC5ProdAsm& child : product.GetRoot()->children)
    info["components"].push_back(DescribeComponent(child));
  return product.GetProblems().empty() ? ExitCode::kDone : ExitCode::kLoss;
}

std::string Text(const Json& object, const char* key) { return object.value(key, ""); }
Json List(const Json& object, const char* key) { return object.value(key, Json::array()); }

void PrintComponents(const Json& parent, int indent) {
  for (const Json& component : List(parent, "components")) {
    const std::string problem = Text(component, "problem");
    const std::string found = Text(component, "found");
    fmt::print("{:{}}{}  ({}{}{}){}{}\n", "", indent, Text(component, "name"),
               os::StoredFileName(Text(component, "file")), problem.empty() ? "" : " ", problem,
               component["shown"] ? "" : "  hidden", found.empty() ? "" : "  found " + found);
    PrintComponents(component, indent + 2);
  }
}

// A part keeps a hidden body for each step of its history, many of one name: they are counted,
// by the name of the body they build, rather than listed.
void PrintBodies(const Json& info) {
  if (info.contains("bodies")) fmt::print("bodies\n");
  // Lines that would repeat, such as the sketches of one body, are said once with their count.
  LineTally lines, steps;
  int stepCount = 0;
  int place = 0;
  for (const Json& body : List(info, "bodies")) {
    // A body without a name goes by its place, as a loss names it.
    ++place;
    const std::string name = Text(body, "name");
    const std::string shown = name.empty() ? fmt::format("(body {})", place) : name;
    if (body.contains("triangles")) {
      PrintCgrBody(body);
    } else if (body.value("history", false)) {
      ++stepCount;
      steps.Add(shown);
    } else {
      // Its faces of other colours on its line, so that a line said once stands for one body.
      const std::string faces = FacesByColourText(body);
      lines.Add(fmt::format("{:<9}{}{}{}", Text(body, "kind"), shown,
                            body.contains("hidden") ? "  hidden" : "",
                            faces.empty() ? "" : "  " + faces));
    }
  }
  lines.Print("  ");
  if (stepCount == 0) return;
  std::string names = steps.Lines().front().first;
  if (steps.Lines().size() > 1) {
    names.clear();
    for (const auto& [name, count] : steps.Lines())
      names += fmt::format("{}{} {}", names.empty() ? "" : ", ", name, count);
  }
  fmt::print("  {} hidden {} of the history ({})\n", stepCount, stepCount == 1 ? "body" : "bodies",
             names);
}

void Print(const Json& info) {
  fmt::print("kind       {}\n", Text(info, "kind"));
  if (info.contains("release")) fmt::print("release    V5R{}\n", info["release"].get<int>());
  PrintBodies(info);
  if (info.contains("components")) fmt::print("components\n");
  PrintComponents(info, 2);
  PrintAnnotations(info);
  PrintFeatures(info);
}

void PrintContainers(const Json& info) {
  if (info.contains("containers")) fmt::print("containers\n");
  for (const Json& container : List(info, "containers"))
    fmt::print("  {:<28}{:>10} bytes\n", Text(container, "name"), container["size"].get<int>());
}

}  // namespace

void LineTally::Add(const std::string& line) {
  const auto found = std::ranges::find(lines_, line, &std::pair<std::string, int>::first);
  if (found == lines_.end())
    lines_.emplace_back(line, 1);
  else
    ++found->second;
}

void LineTally::Print(std::string_view indent) const {
  for (const auto& [line, times] : lines_)
    fmt::print("{}{}{}\n", indent, line, times > 1 ? fmt::format("  ({} bodies)", times) : "");
}

ExitCode RunInfo(const InfoRequest& request) {
  if (IsTransmitFile(request.file)) return RunTransmitInfo(request);
  if (IsV4File(request.file)) return RunV4Info(request);
  v5::C5SetSearchFolders(request.search);

  v5::C5File file;
  const v5::C5ProbeResult probe = v5::C5ProbeV5File(request.file.native(), file);
  // Refused as the import refuses it, so that a script that asks first learns the same.
  if (probe.type == DocumentType::kRefused &&
      (v5::IsAfterLastRelease(probe.release) || probe.release == v5::kLaterRelease))
    return Fail(request.file, ExplainLaterRelease(probe.release));
  // A release that cannot be translated still has containers to list.
  if (probe.type < DocumentType::kPart && file.GetContainers().empty())
    return Fail(request.file, probe.error);

  Json info{{"kind", KindName(probe.type)}};
  if (v5::IsShownRelease(probe.release)) info["release"] = probe.release;
  // One reading, for colours as the import reads the part, serves its bodies, their colours and
  // materials, and its features: a large part takes longer to read than all that follows.
  v5::Opened<v5::CC5PartInside> part;
  // As the import says it: content that could not be read at all is a failure, some of it a
  // loss, so that a script that asks first learns the same.
  // A document whose content the probe found damaged is read no further.
  ExitCode read = probe.type == DocumentType::kUnreadable ? ExitCode::kFailed : ExitCode::kDone;
  if (probe.type == DocumentType::kPart || probe.type == DocumentType::kShape) {
    part = v5::C5GetManager().OpenPart(request.file.native(),
                                       {.readMaterials = true, .readVisu = true, .readSpec = true});
    if (!part.document) read = ExitCode::kFailed;
    DescribePart(part, info);
    DescribeFaceColours(request.file, part.document.get(), info);
    AddPartMaterials(part.document.get(), info);
  }
  if (probe.type == DocumentType::kProduct) {
    read = DescribeProduct(request.file, info);
    AddComponentMaterials(request.file, info);
  }
  if (probe.type == DocumentType::kCgr) {
    DescribeCgrBodies(request.file, info);
    DescribeCgrAnnotations(request.file, info);
  }
  if (probe.type == DocumentType::kDrawing) read = DescribeDrawing(request.file, info);
  if (probe.type == DocumentType::kMaterial) read = DescribeMaterialCatalog(request.file, info);
  if (probe.type == DocumentType::kPart || probe.type == DocumentType::kProduct)
    DescribeAnnotations(file, probe.type == DocumentType::kProduct, info);
  DescribeFeatures(request.file, probe.type, part.document.get(), info);
  if (!probe.error.empty()) info["problems"].push_back(probe.error);
  for (const v5::C5ContainerEntry& entry : file.GetContainers())
    info["containers"].push_back({{"name", entry.name}, {"size", entry.size}});

  if (request.json) {
    fmt::print("{}\n", info.dump(2, ' ', false, Json::error_handler_t::replace));
  } else {
    Print(info);
    PrintDrawing(info);
    PrintMaterials(info);
    PrintContainers(info);
  }
  for (const Json& problem : List(info, "problems"))
    Report(request.file, problem.get<std::string>());
  return read;
}

}  // namespace quilmora::cli
