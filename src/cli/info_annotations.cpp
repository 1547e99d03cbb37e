// info_annotations.cpp: the 3D annotations that `info` lists for a part or a product, and the
// colours of a part's faces: both name faces as the import's transmit file numbers them.
#include <fmt/core.h>

#include <quilmora/ambrisk.h>
#include <quilmora/kernel.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "cli/info_sections.h"
#include "cli/translating.h"
#include "common/scope_exit.h"
#include "model-v5/annotation/dimension_record.h"
#include "model-v5/annotation/geometry.h"
#include "model-v5/annotation/records.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/segment.h"
#include "model-v5/entities/solid_topology.h"
#include "model-v5/features/part_context.h"
#include "model-v5/product/product.h"
#include "os/files.h"
#include "translation/faces_at_points.h"
#include "translation/kernel_calls.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::cli {
namespace {

using v5::annotation::Kind;

// Empty for what is no annotation of its own, such as a capture of the display.
const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::kText:
      return "text";
    case Kind::kFlagNote:
      return "flag note";
    case Kind::kDatum:
      return "datum";
    case Kind::kDatumTarget:
      return "datum target";
    case Kind::kTolerance:
      return "tolerance";
    case Kind::kRoughness:
      return "roughness";
    case Kind::kDimension:
    case Kind::kCoordDimension:
      return "dimension";
    case Kind::kWeld:
      return "weld";
    default:
      return nullptr;
  }
}

// Of the kinds of a .cgr document's annotations only texts are known by name.
constexpr int kCgrTextKind = 1;

}  // namespace

void DescribeCgrAnnotations(const os::Path& path, InfoJson& info) {
  info["annotations"] = InfoJson::array();
  const auto opened = v5::C5GetManager().OpenPart(path.native(), {.readAnnotations = true});
  const v5::CC5Cgr* cgr = opened.document ? opened.document->GetTessellation() : nullptr;
  if (cgr == nullptr) return;
  if (!cgr->GetAnnotationError().empty())
    info["problems"].push_back("its tolerancing annotations could not be read: " +
                               cgr->GetAnnotationError());
  const v5::CC5CGRAnnotationSet* set = cgr->GetAnnotationSet();
  if (set == nullptr) return;
  for (int i = 0; i < set->GetAnnotationCount(); ++i) {
    const v5::CC5CGRAnnotation& annotation = *set->GetAnnotation(i);
    InfoJson views = InfoJson::array();
    for (int j = 0; j < set->GetViewCount(); ++j)
      if (std::ranges::count(set->GetView(j)->annotations, i) > 0)
        views.push_back(set->GetView(j)->name);
    info["annotations"].push_back(
        {{"set", set->name},
         {"kind", annotation.kind == kCgrTextKind ? InfoJson("text") : InfoJson(nullptr)},
         {"name", annotation.name},
         {"text", annotation.GetShownText()},
         {"views", views}});
  }
}

namespace {

constexpr double kMetresPerMillimetre = 0.001;

std::vector<Vec3> InMetres(std::vector<Vec3> points) {
  for (Vec3& point : points) point = point * kMetresPerMillimetre;
  return points;
}

// The bodies of an imported transmit file, whose faces and edges are numbered as a reader of it
// numbers them: from 1, in the order that the body lists them.
class ImportedBodies {
 public:
  // Throws std::runtime_error when the file cannot be read.
  explicit ImportedBodies(ByteView file) {
    Check(PK_SESSION_start());
    int count = 0;
    PK_PART_t* parts = nullptr;
    Check(PK_PART_receive_bytes(file.data(), file.size(), &count, &parts));
    const ScopeExit release([&] { PK_MEMORY_free(parts); });
    for (int i = 0; i < count; ++i) Add(parts[i]);
  }
  ImportedBodies(const ImportedBodies&) = delete;
  ImportedBodies& operator=(const ImportedBodies&) = delete;
  ~ImportedBodies() { PK_SESSION_stop(); }

  // Throws std::runtime_error when the part cannot be imported.
  static std::unique_ptr<ImportedBodies> Import(const os::Path& part,
                                                const ImportRequest& options) {
    const os::TemporaryFolder folder;
    const os::Path output = folder / "part.x_b";
    if (const int code = ImportQuietly(part, output, options); code != TVX_OK)
      throw std::runtime_error(fmt::format("the import failed ({})", code));
    Bytes bytes;
    if (const std::error_code error = os::ReadFile(output, bytes))
      throw std::runtime_error("the imported file cannot be read: " + error.message());
    return std::make_unique<ImportedBodies>(bytes);
  }

  // The places of the bodies that a face of the document lies on, more than one where bodies
  // coincide.
  std::vector<std::size_t> BodiesOf(std::span<const Vec3> millimetres) const {
    std::vector<std::size_t> places;
    for (const translation::FaceOfBody& at : translation::FindFacesAtPoints(
             bodies_, InMetres({millimetres.begin(), millimetres.end()})))
      if (std::ranges::find(places, static_cast<std::size_t>(at.body)) == places.end())
        places.push_back(static_cast<std::size_t>(at.body));
    return places;
  }

  // The body's faces, numbered from 1, by their own colour where it is not the one that `info`
  // gives the body.
  std::map<std::string, std::vector<int>> FacesOfOtherColour(std::size_t body) const {
    const std::optional<Rgb> shown = ShownBodyColour(bodies_[body]);
    std::map<std::string, std::vector<int>> faces;
    int number = 0;
    for (const PK_FACE_t face : translation::AskList(PK_BODY_ask_faces, bodies_[body])) {
      ++number;
      const std::optional<Rgb> own = translation::GetVisualAttributes(face).colour;
      if (own && own != shown) faces[ColourText(*own)].push_back(number);
    }
    return faces;
  }

  InfoJson Find(v5::CC5Face& face) const {
    InfoJson found = InfoJson::array();
    for (const translation::FaceOfBody& at :
         translation::FindFacesAtPoints(bodies_, InMetres(v5::annotation::SampleFace(face))))
      found.push_back({{"body", names_[static_cast<std::size_t>(at.body)]}, {"face", at.face + 1}});
    return found;
  }

  InfoJson Find(v5::CC5CurveSegment& edge) const {
    InfoJson found = InfoJson::array();
    for (const translation::EdgeOfBody& at :
         translation::FindEdgesAtPoints(bodies_, InMetres(v5::annotation::SampleEdge(edge))))
      found.push_back({{"body", names_[static_cast<std::size_t>(at.body)]}, {"edge", at.edge + 1}});
    return found;
  }

 private:
  static void Check(PK_ERROR_code_t code) {
    if (code != PK_ERROR_no_errors)
      throw std::runtime_error(fmt::format("the imported file cannot be read (kernel error {})",
                                           static_cast<int>(code)));
  }

  void Add(PK_PART_t part) {
    PK_CLASS_t partClass = PK_CLASS_null;
    Check(PK_ENTITY_ask_class(part, &partClass));
    if (partClass == PK_CLASS_body) {
      bodies_.push_back(part);
      names_.push_back(translation::GetVisualAttributes(part).name);
      return;
    }
    // A part of several bodies places each at its own origin.
    for (const PK_INSTANCE_t instance : translation::AskList(PK_ASSEMBLY_ask_instances, part)) {
      PK_INSTANCE_sf_t form;
      Check(PK_INSTANCE_ask(instance, &form));
      Add(form.part);
    }
  }

  std::vector<PK_BODY_t> bodies_;
  std::vector<std::string> names_;
};

// The faces and edges under each annotation, numbered as the import's transmit file numbers them;
// empty when the document names none, or it cannot be imported.
class AnnotatedFaces {
 public:
  AnnotatedFaces(const v5::C5File& file, InfoJson& info) : path_(file.GetPath()), info_(info) {
    opened_ = v5::C5GetManager().OpenPart(path_.native(), {.readSpec = true});
    if (opened_.document && opened_.document->GetFeatureTree())
      features_.emplace(*opened_.document);
  }

  std::vector<v5::CC5Entity*> FindCells(const std::vector<int>& geometryIds) const {
    if (!features_ || geometryIds.empty()) return {};
    return v5::annotation::FindAnnotatedCells(geometryIds, *opened_.document->GetFeatureTree(),
                                              *features_->Get());
  }

  // `withCurves` imports the curves too, for the annotations that stand on a wire's edge: the
  // import leaves them out by default, and they change the numbers of no solid's faces or edges.
  InfoJson Name(const std::vector<v5::CC5Entity*>& cells, bool withCurves) {
    InfoJson found = InfoJson::array();
    if (cells.empty() || !Imported(withCurves)) return found;
    for (v5::CC5Entity* cell : cells) {
      InfoJson references = InfoJson::array();
      if (auto* face = dynamic_cast<v5::CC5Face*>(cell))
        references = imported_->Find(*face);
      else if (auto* edge = dynamic_cast<v5::CC5CurveSegment*>(cell))
        references = imported_->Find(*edge);
      for (InfoJson& reference : references)
        if (std::ranges::find(found, reference) == found.end()) found.push_back(reference);
    }
    return found;
  }

 private:
  // Imports the document when first needed: most have no annotation on their geometry.
  bool Imported(bool withCurves) {
    if (tried_) return imported_ != nullptr;
    tried_ = true;
    try {
      imported_ = ImportedBodies::Import(path_, {.curves = withCurves});
    } catch (const std::exception& failure) {
      info_["problems"].push_back(
          fmt::format("annotations: their faces are not named: {}", failure.what()));
    }
    return imported_ != nullptr;
  }

  os::Path path_;
  InfoJson& info_;
  v5::Opened<v5::CC5PartInside> opened_;
  std::optional<v5::PartFeatureContext> features_;
  bool tried_ = false;
  std::unique_ptr<ImportedBodies> imported_;
};

// Points over a face whose colour may not be its body's, by its body's place in `info`'s list.
struct ColouredFace {
  std::size_t body;
  std::vector<Vec3> points;
};

// The colour that the import gives an entity: a hidden one's is kept apart.
std::optional<Rgb> ShownColour(v5::CC5Entity& entity) {
  return entity.IsShown() ? entity.GetColor() : entity.GetColorAlias();
}

// The colour that the import's selection gives a group's bodies: its first solid's, or its
// first member's.
std::optional<Rgb> SelectionColour(v5::CC5Group& group) {
  const std::unique_ptr<v5::CC5Entity> member = group.GetMember(0);
  auto* solid = dynamic_cast<v5::CC5Solid*>(member.get());
  if (const std::unique_ptr<v5::CC5Body> body = solid ? solid->GetBody(0) : nullptr)
    return ShownColour(*body);
  return member ? ShownColour(*member) : std::nullopt;
}

// The faces of a group's member as the import walks them: those of a solid's shells, or a skin's.
// Each with the colour that the import gives the body it goes out in: its skin's owner's.
void CollectFaces(v5::CC5Entity& member,
                  const std::function<void(v5::CC5Face&, const std::optional<Rgb>&)>& take) {
  const auto skinFaces = [&](v5::CC5Skin& skin) {
    if (skin.IsAxisSystemSkin()) return;
    const std::optional<Rgb> body =
        skin.GetOwnerGroup() ? ShownColour(*skin.GetOwnerGroup()) : std::nullopt;
    for (int i = 0; i < skin.GetMemberCount(); ++i)
      if (const std::unique_ptr<v5::CC5Face> face = skin.GetFace(i)) take(*face, body);
  };
  if (auto* skin = dynamic_cast<v5::CC5Skin*>(&member)) return skinFaces(*skin);
  auto* solid = dynamic_cast<v5::CC5Solid*>(&member);
  for (int i = 0; solid && i < solid->GetMemberCount(); ++i)
    if (const std::unique_ptr<v5::CC5Body> body = solid->GetBody(i))
      for (int j = 0; j < body->GetMemberCount(); ++j)
        if (const std::unique_ptr<v5::CC5Skin> skin = body->GetSkin(j)) skinFaces(*skin);
}

}  // namespace

void DescribeFaceColours(const os::Path& path, v5::CC5PartInside* read, InfoJson& info) {
  if (!read || !info.contains("bodies")) return;
  v5::CC5PartInside& part = *read;
  std::vector<ColouredFace> coloured;
  std::size_t place = 0;
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const std::unique_ptr<v5::CC5Group> group = part.GetGroup(i);
    if (!group || group->IsReferencePlane()) continue;
    const std::size_t body = place++;
    // The import leaves out the steps of the history and, unless asked, hidden bodies: their
    // faces have no number.
    if (group->IsHistory() || !group->IsShown()) continue;
    // The import gives the body one of these colours: a face of neither is surely of its own,
    // and the imported body tells of the others.
    const std::optional<Rgb> selected = SelectionColour(*group);
    // One face finds the body that the import made of it; a few, in case one is not found.
    int tries = 3;
    for (const std::unique_ptr<v5::CC5Entity>& member : group->GetMembers()) {
      if (!member) continue;
      CollectFaces(*member, [&](v5::CC5Face& face, const std::optional<Rgb>& own) {
        const std::optional<Rgb> colour = ShownColour(face);
        if (colour && (colour != own || colour != selected) && tries-- > 0)
          coloured.push_back({body, v5::annotation::SampleFace(face)});
      });
    }
  }
  if (coloured.empty()) return;
  std::map<std::size_t, std::map<std::string, std::vector<int>>> byBody;
  try {
    // Listed from the imported body itself, so that the numbers and colours are those that
    // `info` shows of the output.
    const std::unique_ptr<ImportedBodies> imported = ImportedBodies::Import(path, {});
    // The import writes the bodies in the part's order: of coinciding ones, as a copy of a body
    // makes, each takes the first that an earlier one has not.
    std::set<std::size_t> taken;
    for (const ColouredFace& face : coloured) {
      if (byBody.contains(face.body)) continue;
      for (const std::size_t found : imported->BodiesOf(face.points)) {
        if (!taken.insert(found).second) continue;
        if (auto faces = imported->FacesOfOtherColour(found); !faces.empty())
          byBody.emplace(face.body, std::move(faces));
        break;
      }
    }
  } catch (const std::exception& failure) {
    return info["problems"].push_back(
        fmt::format("face colours: their faces are not numbered: {}", failure.what()));
  }
  InfoJson& bodies = info["bodies"];
  for (const auto& [body, colours] : byBody)
    if (body < bodies.size()) bodies[body]["faces by colour"] = colours;
}

namespace {

// Where each dimension's value goes, as the host is told: by its name, in the set's order.
std::multimap<std::string, InfoJson> DimensionPlacements(
    const v5::annotation::CC5TPSSetInside& set) {
  namespace ann = v5::annotation;
  std::multimap<std::string, InfoJson> placed;
  std::optional<std::string> standardName;
  set.GetStandardName(standardName);
  const int standard = ann::StandardCodeOf(standardName);
  constexpr auto round = [](double value) { return std::round(value * 1e6) / 1e6; };
  int views = 0;
  set.GetCount(Kind::kView, views);
  for (int v = 0; v < views; ++v) {
    std::unique_ptr<ann::CC5TPSShape> view;
    set.GetShape(Kind::kView, v, view);
    const auto* projected = dynamic_cast<const ann::CC5TPSProjectedViewInside*>(view.get());
    int count = 0;
    if (projected != nullptr) projected->GetAnnotationCount(count);
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<ann::CC5TPSShape> shape;
      projected->GetAnnotation(i, shape);
      const auto* dimension = dynamic_cast<const ann::CC5TPSLinearDimensionInside*>(shape.get());
      if (dimension == nullptr) continue;
      SC5LinearDimension d = ann::NewDimensionRecord();
      ann::FillDimensionNumbers(*dimension, standard, d);
      std::optional<std::string> name;
      dimension->GetName(name);
      placed.emplace(name.value_or(""),
                     InfoJson{{"type", d.dimensionType},
                              {"value at", {round(d.textX), round(d.textY)}},
                              {"value angle", round(d.valueAngle)},
                              {"outside", d.valueOutside != 0},
                              {"line",
                               {{round(d.linePoint1[0]), round(d.linePoint1[1])},
                                {round(d.linePoint2[0]), round(d.linePoint2[1])}}}});
    }
  }
  return placed;
}

// Appends the annotations of one document's set; those of a sub-product name its document.
void AddAnnotations(const v5::C5File& file, const v5::CC5Product* tree, bool subProduct,
                    InfoJson& info) {
  const bool product = tree != nullptr;
  const v5::annotation::DocumentAnnotations document(
      file, product, product ? v5::annotation::LinkedProductsOf(*tree) : nullptr);
  for (const std::string& problem : document.GetProblems()) info["problems"].push_back(problem);
  const v5::annotation::CC5TPSSetInside* set = document.GetSet();
  if (set == nullptr) return;
  const std::optional<v5::annotation::AnnotationSetRecord> records =
      v5::annotation::BuildAnnotationRecords(*set, v5::VisibilityFilter::kAll);
  if (!records) return;
  // A product's annotations name the faces of its parts, which are not read here.
  std::optional<AnnotatedFaces> faces;
  if (!product) faces.emplace(file, info);
  std::vector<const v5::annotation::AnnotationRecord*> annotations;
  std::vector<std::vector<v5::CC5Entity*>> cells;
  bool onEdges = false;
  for (const v5::annotation::AnnotationViewRecord& view : records->views)
    for (const v5::annotation::AnnotationRecord& annotation : view.annotations) {
      annotations.push_back(&annotation);
      cells.push_back(faces ? faces->FindCells(annotation.geometryIds)
                            : std::vector<v5::CC5Entity*>{});
      onEdges = onEdges || std::ranges::any_of(cells.back(), [](v5::CC5Entity* cell) {
                  return dynamic_cast<v5::CC5CurveSegment*>(cell) != nullptr;
                });
    }
  std::multimap<std::string, InfoJson> placements = DimensionPlacements(*set);
  for (std::size_t i = 0; i < annotations.size(); ++i) {
    const char* kind = KindWord(annotations[i]->kind);
    InfoJson listed{{"set", records->setName},
                    {"kind", kind ? InfoJson(kind) : InfoJson(nullptr)},
                    {"text", annotations[i]->text},
                    {"geometry", faces ? faces->Name(cells[i], onEdges) : InfoJson::array()}};
    if (subProduct) listed["document"] = os::StoredFileName(file.GetPath().native());
    if (annotations[i]->kind == Kind::kDimension)
      if (const auto placed = placements.find(annotations[i]->name); placed != placements.end()) {
        listed["dimension"] = std::move(placed->second);
        placements.erase(placed);
      }
    info["annotations"].push_back(std::move(listed));
  }
}

// The products below a product, each document once, in the order of the tree.
void CollectSubProducts(const v5::CC5ProdAsm& node, std::vector<std::string>& paths) {
  for (const v5::CC5ProdAsm& child : node.children) {
    if (child.kind == v5::NodeKind::kProduct && child.linkState == v5::LinkState::kFound &&
        child.error.empty() && std::ranges::find(paths, child.path) == paths.end())
      paths.push_back(child.path);
    CollectSubProducts(child, paths);
  }
}

}  // namespace

void DescribeAnnotations(const v5::C5File& file, bool product, InfoJson& info) {
  info["annotations"] = InfoJson::array();
  if (!product) return AddAnnotations(file, nullptr, false, info);
  // Each sub-product keeps a set of its own.
  const v5::CC5Product tree(file.GetPath());
  AddAnnotations(file, &tree, false, info);
  if (tree.GetRoot() == nullptr) return;
  std::vector<std::string> paths;
  CollectSubProducts(*tree.GetRoot(), paths);
  for (const std::string& path : paths) {
    v5::C5File sub;
    if (sub.Open(os::Path(path)) != v5::file_status::kOk) continue;
    AddAnnotations(sub, &tree, true, info);
  }
}

void PrintAnnotations(const InfoJson& info) {
  const auto found = info.find("annotations");
  if (found == info.end() || found->empty()) return;
  fmt::print("annotations\n");
  for (const InfoJson& annotation : *found) {
    std::string text = annotation.value("text", "");
    std::ranges::replace(text, '\n', ' ');
    const std::string kind =
        annotation["kind"].is_string() ? annotation["kind"].get<std::string>() : "";
    fmt::print("  {:<13}{}  ({})\n", kind, text, annotation.value("set", ""));
  }
}

}  // namespace quilmora::cli
