// document_model.cpp: the host's parts and assemblies, and their own file format: one JSON
// text that embeds each body as the transmit text of that body alone.
#include "host/document_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "common/vec.h"
#include "host/document_base.h"
#include "host/kernel_parts.h"
#include "os/files.h"
#include "os/paths.h"
#include "translation/kernel_calls.h"

namespace quilmora::host {

using translation::Ask;
using translation::AskList;

namespace {

// A point is stored as a bare array, so {1, 2, 3} becomes [1, 2, 3]. PointFromJson relies on that
// order.
json PointJson(const Point3& point) { return {point.x, point.y, point.z}; }

// The conversion to a fixed array throws a json exception when an element is missing or is not a
// number. ReadDocument turns that into its message about a damaged file.
Point3 PointFromJson(const json& item) {
  const auto xyz = item.get<std::array<double, 3>>();
  return {xyz[0], xyz[1], xyz[2]};
}

json ReferenceToJson(const ReferenceGeometry& where) {
  return {{"origin", PointJson(where.origin)},
          {"end", PointJson(where.end)},
          {"x", PointJson(where.x)},
          {"y", PointJson(where.y)},
          {"z", PointJson(where.z)}};
}

// The values are given by position, so their order must stay that of the members of
// ReferenceGeometry: origin, end, x, y, z. A key that is absent throws from at().
ReferenceGeometry ReferenceFromJson(const json& item) {
  return {PointFromJson(item.at("origin")), PointFromJson(item.at("end")),
          PointFromJson(item.at("x")), PointFromJson(item.at("y")), PointFromJson(item.at("z"))};
}

// A part owns the kernel bodies behind its tags: those in bodies_ and the wire bodies that curve
// features hold. Body and feature point at each other with raw pointers, which stay good because
// both lists hold their items through unique_ptr and growing a list does not move the items. The
// order of bodies_ matters as well, since the saved file refers to a body by its position there.
class PartDocument final : public DocumentBase<PartDoc> {
 public:
  PartDocument(DocumentRegistry& registry, std::string title)
      : DocumentBase(registry, DocumentType::Part, std::move(title)) {}
  ~PartDocument() override {
    // BodyImpl and FeatureImpl hold plain tags, so the kernel bodies are released here. This must
    // happen in the destructor's body, while bodies_ and the base's features_ still exist to be
    // read.
    std::vector<PK_BODY_t> doomed;
    for (const auto& body : bodies_) doomed.push_back(body->tag_);
    for (const auto& feature : features_) {
      if (feature->wireBody_) doomed.push_back(feature->wireBody_);
    }
    DeleteBodies(doomed);
  }

  PartDoc* AsPart() override { return this; }
  AssemblyDoc* AsAssembly() override { return nullptr; }

  // The pointers are borrowed from the part and are in the order of bodies_. With BodyKind::All
  // and visibleOnly false, a position in the result is therefore also a position in bodies_.
  std::vector<Body*> GetBodies(BodyKind kind, bool visibleOnly) const override {
    std::vector<Body*> bodies;
    for (const auto& body : bodies_) {
      if (visibleOnly && !body->Visible()) continue;
      if (kind == BodyKind::All || body->GetType() == kind) bodies.push_back(body.get());
    }
    return bodies;
  }

  // The part takes over the tag and deletes it in its destructor. Null has two meanings: the
  // entity is no body and nothing was added, or it is a wire body, which was added as a curve
  // feature and has no Body to return.
  Body* AddKernelBody(int tag) override {
    if (Ask(PK_ENTITY_ask_class, tag) != PK_CLASS_body) return nullptr;
    if (Ask(PK_BODY_ask_type, tag) == PK_BODY_type_wire) {
      // A wire body does not go into bodies_. Its feature keeps the tag, and each of its edges
      // becomes one curve, so GetBodies does not list it while saving still finds it through
      // wireBody_.
      auto& feature = AddFeature(UniqueFeatureName(kCurveFeature), kCurveFeature);
      feature.wireBody_ = tag;
      for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, tag)) {
        feature.curves_.push_back(std::make_unique<CurveImpl>(edge));
      }
      return nullptr;
    }
    std::string name = EntityName(tag);
    if (name.empty()) name = UniqueFeatureName("Imported");
    auto body = std::make_unique<BodyImpl>(tag, name);
    // Colours are copied out of the kernel here and held in material_ from then on.
    // WriteLooksToKernel puts them back before a save.
    body->material_ = EntityColour(tag);
    for (auto& face : body->faces_) face->material_ = EntityColour(face->Tag());
    bodies_.push_back(std::move(body));
    FeatureImpl& feature = AddFeature(name, kBodyFeature);
    // The links are set only once the body is in bodies_ and the feature in features_, as both
    // sides need an object that will stay where it is.
    feature.body_ = bodies_.back().get();
    feature.body_->feature_ = &feature;
    return bodies_.back().get();
  }

  Feature* InsertReferenceGeometry(std::string_view type, std::string_view name,
                                   const ReferenceGeometry& where) override {
    constexpr std::string_view kTypes[] = {"RefPoint", "RefAxis", "RefPlane", "CoordSys"};
    // Types are matched exactly against the list, and one that is not in it adds nothing. The type
    // also serves as the name when none is given. Each view in the list covers a whole literal, so
    // known->data() is a terminated string.
    const auto known = std::ranges::find(kTypes, type);
    if (known == std::end(kTypes)) return nullptr;
    std::string unique(name.empty() ? *known : name);
    if (std::ranges::find(features_, unique, &FeatureImpl::name_) != features_.end())
      unique = UniqueFeatureName(unique);
    FeatureImpl& feature = AddFeature(std::move(unique), known->data());
    feature.reference_ = where;
    return &feature;
  }

  // The order of selection gives the points their parts: the first is the origin, the second sets
  // the direction of x, and the third says on which side y lies. Any count other than three is
  // refused.
  Feature* InsertReferenceOnSelectedPoints(std::string_view type) override {
    if (type != "CoordSys" && type != "RefPlane") return nullptr;
    const std::vector<Point3> points = SelectedSketchPoints();
    if (points.size() != 3) return nullptr;
    const auto vec = [](const Point3& p) { return Vec3{p.x, p.y, p.z}; };
    const Vec3 origin = vec(points[0]);
    const Vec3 along = vec(points[1]) - origin, towards = vec(points[2]) - origin;
    // The cross product's length is the product of both lengths and the sine of the angle between
    // them. Comparing it with that product tests the angle alone, whatever the size of the sketch.
    // Two coincident points make both sides zero, which is why the comparison is "less or equal".
    const Vec3 normal = Cross(along, towards);
    // Points on one line give no frame; so little off it is a line as drawn.
    constexpr double kSine = 1e-9;
    if (Length(normal) <= kSine * Length(along) * Length(towards) || Length(along) == 0)
      return nullptr;
    // The third point need not be square to the first two. From (0,0,0), (2,0,0) and (1,3,0) the
    // normal is (0,0,6), so x is (1,0,0), z is (0,0,1) and y is (0,1,0). y needs no scaling, being
    // the product of two perpendicular unit vectors.
    const Vec3 x = along / Length(along), z = normal / Length(normal), y = Cross(z, x);
    const auto point = [](const Vec3& v) { return Point3{v.x, v.y, v.z}; };
    return InsertReferenceGeometry(
        type, {},
        {.origin = points[0], .end = points[0], .x = point(x), .y = point(y), .z = point(z)});
  }

  HResult InsertAnnotation(const Annotation& annotation) override {
    // The copy is stored first and then anchored in place, so the caller's annotation stays as it
    // was.
    AnchorToSelection(annotations_.emplace_back(annotation));
    return S_OK;
  }
  std::vector<Annotation> GetAnnotations() const override { return annotations_; }

  const std::vector<GraphicsBody>& GetGraphicsBodies() const override { return graphics_; }

  std::vector<SelectedCell> CellsAt(const Point3& at) const override {
    // Hidden bodies are passed too, so that positions in the list are the same as in bodies_.
    return CellsOfBodiesAt(GetBodies(BodyKind::All, false), at);
  }

  // Public because MakePartFromGraphics fills it from outside the class. These meshes have no
  // kernel body and no entry in bodies_.
  std::vector<GraphicsBody> graphics_;

 private:
  // The reference stays valid when more features are added, since the list holds pointers. Callers
  // use it to fill in what the constructor does not take.
  FeatureImpl& AddFeature(std::string name, const char* type) {
    features_.push_back(std::make_unique<FeatureImpl>(*this, std::move(name), type));
    return *features_.back();
  }

  // The kernel carries names and colours into the transmit file.
  void WriteLooksToKernel() const {
    // This can be const because it changes kernel entities and not the document's members. It has
    // to run before a body is turned into transmit text, or the text would carry the colours that
    // the kernel last had.
    for (const auto& body : bodies_) {
      SetEntityColour(body->tag_, body->material_);
      for (const auto& face : body->faces_) SetEntityColour(face->Tag(), face->material_);
    }
  }

  std::string SaveTransmit(const std::filesystem::path& path, bool binary) override {
    WriteLooksToKernel();
    std::vector<PK_BODY_t> bodies;
    for (const auto& body : bodies_) {
      // Names follow the same rule as colours: a rename changes name_, and the kernel body must be
      // given it before it is written.
      SetEntityName(body->tag_, body->name_);
      bodies.push_back(body->tag_);
    }
    // Imported curves are not in bodies_, so their wire bodies are gathered from the features.
    // They come after the other bodies in the file.
    for (const auto& feature : features_) {
      if (feature->wireBody_) bodies.push_back(feature->wireBody_);
    }
    // A transmit file holds no mesh: the user is told, rather than finding the part empty.
    if (!graphics_.empty())
      registry_.Note(GetTitle() + ": " + std::to_string(graphics_.size()) +
                     " display mesh bodies are not written: a transmit file holds no mesh");
    // A part whose bodies were all left out on the way in still stands in its assembly.
    return bodies.empty() ? TransmitEmptyPart(path, binary) : TransmitBodies(bodies, path, binary);
  }

  void AddOwnJson(json& document, const std::filesystem::path& /*path*/) const override {
    WriteLooksToKernel();
    json bodies = json::array();
    for (const auto& body : bodies_) {
      // Face materials are listed without any name or tag, in the order of faces_. ReadOwnJson
      // matches them to the faces of the body it reads back by position alone.
      json faces = json::array();
      for (const auto& face : body->faces_) faces.push_back(MaterialToJson(face->material_));
      bodies.push_back({{"name", body->name_},
                        {"hidden", body->hidden_},
                        {"material", MaterialToJson(body->material_)},
                        {"faces", faces},
                        {"transmit", TextOfBody(body->tag_)}});
    }
    json features = json::array();
    for (const auto& feature : features_) {
      json item = FeatureBaseJson(*feature);
      if (feature->body_) {
        // A pointer means nothing in a file, so the feature stores the position of its body: the
        // third body is written as 2. The "bodies" array above is written in the same order, which
        // makes the number valid on reading.
        const auto at = std::ranges::find(bodies_, feature->body_, &std::unique_ptr<BodyImpl>::get);
        item["body"] = at - bodies_.begin();
      }
      if (feature->wireBody_) item["wire"] = TextOfBody(feature->wireBody_);
      if (feature->sketch_) item["sketch"] = SketchToJson(*feature);
      if (feature->reference_) item["reference"] = ReferenceToJson(*feature->reference_);
      features.push_back(item);
    }
    document["bodies"] = bodies;
    document["features"] = features;
    // The key is left out when there are no meshes, so the reader looks it up with find and not
    // with at.
    if (!graphics_.empty()) {
      json graphics = json::array();
      for (const GraphicsBody& body : graphics_) {
        // Corners are written as one flat list, three to a triangle: two triangles give six
        // points. The reader groups them again in threes.
        json corners = json::array();
        for (const auto& triangle : body.triangles)
          for (const Point3& corner : triangle) corners.push_back(PointJson(corner));
        graphics.push_back({{"triangles", corners}, {"material", MaterialToJson(body.material)}});
      }
      document["graphics"] = graphics;
    }
    AddAnnotationsJson(annotations_, document);
  }

  // Bodies are read before features, because a feature names its body by a position in bodies_.
  // Anything amiss throws, and ReadDocument then drops the half-read part, whose destructor
  // deletes the bodies made so far.
  void ReadOwnJson(const json& document) override {
    for (const json& item : document.at("bodies")) {
      const PK_BODY_t tag = BodyFromText(item.at("transmit").get<std::string>());
      auto body = std::make_unique<BodyImpl>(tag, item.at("name").get<std::string>());
      bodies_.push_back(std::move(body));  // Owned now, so a failure below frees it.
      BodyImpl& added = *bodies_.back();
      added.hidden_ = item.at("hidden").get<bool>();
      added.material_ = MaterialFromJson(item.at("material"));
      const json& faces = item.at("faces");
      // The body was rebuilt from its text, so its number of faces is checked before the materials
      // are given out by position. The loop indexes faces_ with the file's count.
      if (faces.size() != added.faces_.size()) throw std::runtime_error("a body's faces differ");
      for (std::size_t i = 0; i < faces.size(); ++i)
        added.faces_[i]->material_ = MaterialFromJson(faces[i]);
    }
    for (const json& item : document.at("features")) {
      FeatureImpl& feature = FeatureFromJson(item);
      if (item.contains("body")) {
        const auto index = item.at("body").get<std::size_t>();
        // The index comes from the file and is checked before use. With two bodies, 0 and 1 pass
        // and 2 throws. A negative number turns into a huge unsigned one and is refused as well.
        if (index >= bodies_.size()) throw std::runtime_error("a feature names no body");
        feature.body_ = bodies_[index].get();
        feature.body_->feature_ = &feature;
      }
      if (item.contains("wire")) {
        // The tag is stored in the feature before its edges are asked for, so the part's
        // destructor frees the wire body if a later step throws. The curves themselves are not in
        // the file and are made again from the edges.
        feature.wireBody_ = BodyFromText(item.at("wire").get<std::string>());
        for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, feature.wireBody_)) {
          feature.curves_.push_back(std::make_unique<CurveImpl>(edge));
        }
      }
      if (item.contains("reference")) feature.reference_ = ReferenceFromJson(item.at("reference"));
    }
    if (const auto graphics = document.find("graphics"); graphics != document.end()) {
      for (const json& item : *graphics) {
        GraphicsBody& body = graphics_.emplace_back();
        const json& corners = item.at("triangles");
        // The loop below reads corners i, i + 1 and i + 2, so a count such as 7 would take it past
        // the end of the array.
        if (corners.size() % 3 != 0) throw std::runtime_error("a mesh's triangles are cut short");
        for (std::size_t i = 0; i < corners.size(); i += 3)
          body.triangles.push_back({PointFromJson(corners[i]), PointFromJson(corners[i + 1]),
                                    PointFromJson(corners[i + 2])});
        body.material = MaterialFromJson(item.at("material"));
      }
    }
    annotations_ = ReadAnnotationsJson(document);
  }

  // The position of a body here is what a saved feature refers to, so the order must hold between
  // writing the bodies and writing the features.
  std::vector<std::unique_ptr<BodyImpl>> bodies_;
  std::vector<Annotation> annotations_;
};

// An assembly holds components that refer to other documents, and owns no kernel bodies itself.
// Each top-level component has root_ as its parent, while components_ owns them. The root only
// points at that list.
class AssemblyDocument final : public DocumentBase<AssemblyDoc> {
 public:
  AssemblyDocument(DocumentRegistry& registry, std::string title)
      : DocumentBase(registry, DocumentType::Assembly, std::move(title)) {
    // The root must exist before any component does, since each is built with root_.get() as its
    // parent. Its entry is empty here because a new assembly has no path yet.
    root_ = std::make_unique<ComponentImpl>(registry, ComponentEntry{}, nullptr);
    root_->SetOwnChildren(*this, &components_);
  }

  PartDoc* AsPart() override { return nullptr; }
  AssemblyDoc* AsAssembly() override { return this; }

  // Either all the components are added or none. They are built in a local list, and only when
  // each document has loaded are they moved into components_. An early return leaves the assembly
  // unchanged, with a note of the reason unless the two lists merely differ in length. The result
  // follows the order of `paths`.
  std::vector<Component*> AddComponents(
      const std::vector<std::string>& paths,
      const std::vector<ComponentTransform>& transforms) override {
    if (paths.size() != transforms.size()) return {};
    std::vector<std::unique_ptr<ComponentImpl>> added;
    ComponentNames names(components_);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::filesystem::path path = std::filesystem::absolute(paths[i]);
      // An assembly that was never saved has an empty path_ and no file that could be placed in
      // it, so the comparison is skipped.
      if (!path_.empty() && os::IsSameFile(path, path_)) {
        registry_.Note(path.string() + " cannot be placed in itself");
        return {};
      }
      std::string error;
      const std::shared_ptr<ModelDoc> document = registry_.Load(path, error);
      if (!document) {
        registry_.Note("component " + path.string() + ": " + error);
        return {};
      }
      // With "bolt-1" already in the assembly, two more of bolt's file become "bolt-2" and
      // "bolt-3". The list of names is built once, before the loop, and also remembers the names
      // it gives out, as these components are not in components_ yet.
      ComponentEntry entry{.name = names.New(path.stem().string()),
                           .path = path,
                           .transform = transforms[i],
                           .configuration = document->GetActiveConfiguration().GetName()};
      added.push_back(std::make_unique<ComponentImpl>(registry_, std::move(entry), root_.get()));
      added.back()->Hold(document);
    }
    std::vector<Component*> components;
    for (auto& component : added) {
      components.push_back(component.get());
      // componentNames_ must gain a count for each component that enters components_, or later
      // checks of a rename would miss this one.
      CountComponentName(component->GetName(), 1);
      components_.push_back(std::move(component));
    }
    return components;
  }

  std::vector<Component*> GetComponents(bool topLevelOnly) const override {
    std::vector<Component*> components;
    // A component comes before its children, and the root itself is not in the result. The lambda
    // is held in a std::function so that it can call itself.
    const std::function<void(Component&)> walk = [&](Component& component) {
      components.push_back(&component);
      if (!topLevelOnly) {
        for (Component* child : component.GetChildren()) walk(*child);
      }
    };
    for (const auto& component : components_) walk(*component);
    return components;
  }

  HResult EditSelection() override { return selectedComponents_ > 0 ? S_OK : S_FALSE; }

  HResult InsertAnnotation(const Annotation& annotation) override {
    AnchorToSelection(annotations_.emplace_back(annotation));
    return S_OK;
  }
  std::vector<Annotation> GetAnnotations() const override { return annotations_; }

  std::vector<SelectedCell> CellsAt(const Point3& at) const override {
    return CellsOfComponentsAt(GetComponents(true), at);
  }

 private:
  // The names taken, so that thousands of components of one part are named in linear time.
  class ComponentNames {
   public:
    // Both the names present at the start and those given out since are in taken_, so New does not
    // look at the components again.
    explicit ComponentNames(const std::vector<std::unique_ptr<ComponentImpl>>& components) {
      for (const auto& component : components) taken_.insert(component->GetName());
    }
    // "stem-N" with the lowest N that no component had when the list was made, nor since.
    std::string New(const std::string& stem) {
      // The counter for a stem starts at 0 and is held by reference, so the next call goes on from
      // where this one stopped. With "bolt-1" and "bolt-3" taken, successive calls give "bolt-2",
      // "bolt-4" and "bolt-5". A failed insert means that the name is taken.
      for (int& number = next_[stem];;) {
        std::string name = stem + "-" + std::to_string(++number);
        if (taken_.insert(name).second) return name;
      }
    }

   private:
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, int> next_;
  };

  std::string SaveTransmit(const std::filesystem::path& path, bool binary) override {
    // The assembly is written flat, as a list of bodies with their places. A part placed twice
    // adds the same tag twice, each time with the matrix of that component.
    std::vector<std::pair<PK_BODY_t, Matrix4>> placed;
    const std::function<void(Component&)> walk = [&](Component& component) {
      // A suppressed component takes everything below it out of the file, because the walk returns
      // before reaching its children. One whose document cannot be had is likewise passed over
      // with its subtree.
      if (component.IsSuppressed()) return;
      ModelDoc* document = component.GetModelDoc();
      if (!document) return;
      if (PartDoc* part = document->AsPart()) {
        // The component's own GetTransform is used as it is, and the walk multiplies no matrices
        // on its way down.
        const Matrix4 matrix = ToMatrix(component.GetTransform());
        for (Body* body : part->GetBodies(BodyKind::All))
          placed.emplace_back(body->KernelBody(), matrix);
        return;
      }
      for (Component* child : component.GetChildren()) walk(*child);
    };
    for (const auto& component : components_) walk(*component);
    return TransmitPlacedBodies(placed, path, binary);
  }

  void AddOwnJson(json& document, const std::filesystem::path& path) const override {
    json components = json::array();
    // Relative paths start from the folder being saved to, which is why `path` is a parameter.
    // Saving in /jobs/a with a part at /jobs/parts/bolt stores "../parts/bolt". The comparison is
    // of text alone and gives an empty path when there is no way from one to the other, as between
    // two drives. The reader then uses the full path.
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    for (const auto& component : components_) {
      const ComponentEntry& entry = component->Entry();
      components.push_back({{"name", entry.name},
                            {"path", entry.path.string()},
                            {"relative", entry.path.lexically_relative(folder).string()},
                            {"transform", entry.transform},
                            {"suppression", static_cast<int>(entry.suppression)},
                            {"visible", entry.visible},
                            {"configuration", entry.configuration},
                            {"material", MaterialToJson(entry.material)}});
    }
    document["components"] = components;
    json features = json::array();
    for (const auto& feature : features_) {
      json item = FeatureBaseJson(*feature);
      if (feature->sketch_) item["sketch"] = SketchToJson(*feature);
      features.push_back(item);
    }
    document["features"] = features;
    AddAnnotationsJson(annotations_, document);
  }

  // This builds the components without opening their documents. Both path_ and root_ must be set
  // beforehand: the first to resolve relative paths, the second as the parent of each component.
  void ReadOwnJson(const json& document) override {
    for (const json& item : document.at("components")) {
      ComponentEntry entry;
      entry.name = item.at("name").get<std::string>();
      // A folder that moved with its assembly keeps its components.
      const std::filesystem::path relative = item.at("relative").get<std::string>();
      // With the assembly now at /new/a and "../parts/bolt" stored, this tries
      // /new/a/../parts/bolt and, if that exists, keeps it as /new/parts/bolt. Otherwise the
      // stored full path stands, whether or not its file exists.
      const std::filesystem::path beside = path_.parent_path() / relative;
      // With an error code, exists() reports a failed look-up as false and does not throw, so one
      // unreachable folder does not stop the whole assembly from being read.
      std::error_code ignored;
      entry.path = !relative.empty() && std::filesystem::exists(beside, ignored)
                       ? beside.lexically_normal()
                       : std::filesystem::path(item.at("path").get<std::string>());
      const auto transform = item.at("transform").get<std::vector<double>>();
      // The copy below does not resize its target, so a list of another length has to be refused
      // first.
      if (transform.size() != entry.transform.size())
        throw std::runtime_error("a component is misplaced");
      std::ranges::copy(transform, entry.transform.begin());
      entry.suppression = static_cast<SuppressionState>(item.at("suppression").get<int>());
      entry.visible = item.at("visible").get<bool>();
      entry.configuration = item.at("configuration").get<std::string>();
      entry.material = MaterialFromJson(item.at("material"));
      // The name is counted before the entry is moved into the component, after which entry.name
      // could no longer be relied on.
      CountComponentName(entry.name, 1);
      components_.push_back(
          std::make_unique<ComponentImpl>(registry_, std::move(entry), root_.get()));
    }
    for (const json& item : document.at("features")) FeatureFromJson(item);
    annotations_ = ReadAnnotationsJson(document);
  }

  std::vector<Annotation> annotations_;
};

}  // namespace

// Null for any type other than a part or an assembly, so a caller has to check the result.
std::shared_ptr<ModelDoc> MakeDocument(DocumentRegistry& registry, DocumentType type,
                                       std::string title) {
  if (type == DocumentType::Part) return std::make_shared<PartDocument>(registry, std::move(title));
  if (type == DocumentType::Assembly) {
    return std::make_shared<AssemblyDocument>(registry, std::move(title));
  }
  return nullptr;
}

std::shared_ptr<ModelDoc> MakePartFromBodies(DocumentRegistry& registry, std::string title,
                                             const std::vector<PK_BODY_t>& bodies) {
  auto part = std::make_shared<PartDocument>(registry, std::move(title));
  // The result of AddKernelBody is not needed: null is also what it returns for a wire body that
  // it did take in as a curve. From here on the part owns the bodies and deletes them with itself.
  for (const PK_BODY_t body : bodies) part->AddKernelBody(body);
  return part;
}

std::shared_ptr<ModelDoc> MakePartFromGraphics(DocumentRegistry& registry, std::string title,
                                               std::vector<GraphicsBody> bodies) {
  auto part = std::make_shared<PartDocument>(registry, std::move(title));
  // The part gets meshes only, with no bodies or features. Its own file format keeps them, while
  // SaveTransmit leaves them out with a note.
  part->graphics_ = std::move(bodies);
  return part;
}

// An empty string means success, and any other result is the reason for failure. The file is
// edited as JSON without building an assembly, so none of its components' documents has to be
// opened.
std::string ReplaceReferences(
    const std::filesystem::path& path,
    const std::map<std::filesystem::path, std::filesystem::path>& references) {
  os::MappedFile bytes;
  if (const std::error_code read = bytes.Open(path)) return "cannot be read: " + read.message();
  try {
    json document = json::parse(AsText(bytes.GetBytes()));
    // is_object comes first because value() throws on anything that is not an object. The default
    // "" lets a missing key fail the comparison without an exception.
    if (!document.is_object() || document.value("format", "") != kFormatName ||
        document.value("type", "") != "assembly")
      return "is not an assembly of this host";
    for (json& component : document.at("components")) {
      const std::filesystem::path stored = component.at("path").get<std::string>();
      // The look-up compares paths as they are written and does not ask the file system, so a key
      // must be spelled as the file stores it. A component with no match keeps its entry. The
      // replacement is stored as an absolute path even if given as a relative one.
      if (const auto found = references.find(stored); found != references.end())
        component["path"] = std::filesystem::absolute(found->second).string();
    }
    // As a save writes it.
    if (const std::error_code written = os::WriteFile(path, AsBytes(document.dump(1))))
      return "cannot be written: " + written.message();
  } catch (const std::exception& failure) {
    // A parse failure, a missing key and a value of the wrong kind all end here. They are thrown
    // before the write, so the file keeps its contents.
    return failure.what();
  }
  return {};
}

// On failure the result is null and `error` holds a phrase without a subject, such as "cannot be
// read: ...", which the caller can put after the name of the file. Exceptions derived from
// std::exception that arise while parsing or building do not leave this function.
std::shared_ptr<ModelDoc> ReadDocument(DocumentRegistry& registry,
                                       const std::filesystem::path& path, std::string& error) {
  // Mapped, so that a file that is no document costs only what is read of it before it is
  // refused.
  os::MappedFile bytes;
  if (const std::error_code read = bytes.Open(path)) {
    error = "cannot be read: " + read.message();
    return nullptr;
  }
  try {
    const json document = json::parse(AsText(bytes.GetBytes()));
    if (!document.is_object() || document.value("format", "") != kFormatName) {
      error = "is not a document of this host";
      return nullptr;
    }
    if (document.at("version").get<int>() != kFormatVersion) {
      error = "is of a later version of this host";
      return nullptr;
    }
    const std::string type = document.at("type").get<std::string>();
    const std::string title = path.stem().string();
    if (type == "part") {
      auto part = std::make_shared<PartDocument>(registry, title);
      // The path is set before FromJson so that the document knows its place while it is being
      // read.
      part->path_ = std::filesystem::absolute(path);
      part->FromJson(document);
      return part;
    }
    if (type == "assembly") {
      auto assembly = std::make_shared<AssemblyDocument>(registry, title);
      assembly->path_ = std::filesystem::absolute(path);
      // The constructor made its root before the path was known, so it is replaced by one that
      // carries it. This must come before FromJson, which gives each component a pointer to the
      // root as its parent: replacing the root afterwards would leave those pointers dangling. The
      // new root also has to be given its children's list again.
      assembly->root_ = std::make_unique<ComponentImpl>(
          registry, ComponentEntry{.path = assembly->path_}, nullptr);
      assembly->root_->SetOwnChildren(*assembly, &assembly->components_);
      assembly->FromJson(document);
      return assembly;
    }
    error = "holds a document of an unknown kind";
  } catch (const json::parse_error& failure) {
    // The parser's own words name its library, not what a user can do.
    error =
        fmt::format("is damaged and cannot be read: its text breaks off or goes wrong at byte {}",
                    failure.byte);
  } catch (const json::exception&) {
    // This covers at() on a missing key and get() on a value of another type, here or in either
    // ReadOwnJson. The handlers run from the most derived type to the least: parse_error is a
    // json::exception, which is a std::exception, so another order would hide the closer message.
    error =
        "is damaged and cannot be read: a value that it must hold is missing or of another kind";
  } catch (const std::exception& failure) {
    // The checks in ReadOwnJson throw runtime_error and arrive here, giving for instance "is
    // damaged: a body's faces differ".
    error = std::string("is damaged: ") + failure.what();
  }
  return nullptr;
}

}  // namespace quilmora::host
