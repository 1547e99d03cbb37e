// scene_reader.h: reads the stream of tagged nodes that makes up a scene graph.
#pragma once
#include "model-v5/cgr/element_records.h"

namespace quilmora::v5 {

// Every read throws FormatError or CC5CgrException on damage; the scene keeps what came before.
class SceneReader {
 public:
  // `document` receives the attributes of the attribute nodes, and in a part's display data
  // those of the elements too. Without `geometry`, each rep's triangles and points are dropped
  // once it is read.
  SceneReader(CC5CgrStream& in, const CgrTraits& traits, CgrScene& scene,
              CC5DocumentContext* document, bool standalone = false, bool geometry = true)
      : in_(in),
        traits_(traits),
        scene_(scene),
        colours_(standalone ? nullptr : document),
        attributeNodes_(document),
        keepsGeometry_(geometry) {}

  void ReadSceneGraph() { ReadSceneGraphNode(nullptr, std::nullopt); }
  // Afterwards: gives the faces of the current layout their ids, from the second stream.
  void ReadSurfacicReps(CC5CgrStream in);

 private:
  // Introduces a node's length.
  static constexpr std::uint8_t kBlockMark = 255;

  enum class ElementKind { kEdges, kFaces, kPoints };

  // What is needed to find a rep's elements again in "SurfacicReps".
  struct PendingRep {
    CC5Rep* rep;
    std::vector<ElementKind> order;
    std::size_t levelsOfDetail = 0;
    std::int32_t offset = 0;
  };

  // scene_reader.cpp
  void ReadSceneGraphNode(CC5Rep* parent, std::optional<std::int32_t> id);
  CC5Rep& NewRep(RepKind kind, const CC5Rep* parent, std::optional<std::int32_t> id);
  void AttachRep(const CC5Rep& rep, CC5Rep* parent);
  void ReadReference(CC5Rep* parent);
  void ReadRepHeader(CC5Rep& rep);
  // The header up to the flag of its material.
  void ReadRepFields(CC5Rep& rep);
  void ReadCollection(CC5Rep& collection, CC5Rep* parent, bool hasLength);
  void ReadChildren(CC5Rep& collection, std::int32_t count);
  void ReadDiscardedCollection();
  void ReadAttributeNode();
  void SkipMaterialNode();
  const CC5MaterialInheritance* ReadMaterialReference();
  const CC5MaterialInheritance* ReadMaterial();
  void ReadMaterialInto(CC5MaterialInheritance& material);
  const CC5TexturePixelImage* ReadTexture(std::int32_t key);
  void Record(std::int32_t id, std::int32_t owner, const CC5GraphicAttributeSet& set);
  void RecordSet(std::int32_t id, const CC5GraphicAttributeSet& set);

  // surfacic_rep.cpp
  void ReadSurfacicRep(CC5Rep& rep);
  void ReadVertexData(CC5CGRBodyData& body);
  std::size_t SkipLevelsOfDetail(std::size_t vertexCount);
  std::optional<ElementKind> ReadGroup(CC5Rep& rep, int indexWidth);
  template <class Element>
  bool ReadGroupAttributes(std::span<Element> elements, int type);
  void ReadEdgeIds(CC5CgrStream& in, CC5Rep& rep);
  void ReadFaceIds(CC5CgrStream& in, const PendingRep& pending, std::size_t pickBlocks);

  // legacy_rep.cpp
  void ReadLegacySurfacicRep(CC5Rep& rep);
  void ReadLegacyWireframe(CC5Rep& rep);
  void ReadLegacyFacesBlock(CC5Rep& rep, std::int32_t faceCount);
  void ReadLegacyFacesTail(CC5Rep& rep, int edgeKind);
  CC5FaceTess ReadLegacyFaceRecord(const CC5Rep& rep, bool flat, int indexWidth);
  void SkipExtraFaceRecord(const CC5Rep& rep, int indexWidth);
  void ReadLegacyEdges(CC5Rep& rep, int kind);
  void ReadLegacyPoints(CC5Rep& rep, std::int64_t bytesAfterEach);
  std::int32_t ReadLegacyId();
  std::vector<Float3> ReadLegacyNormals(std::int64_t count);
  void SkipLegacySpare();

  // open_body_reps.cpp
  void ReadCustomRep(CC5Rep& rep);
  CC5FaceTess ReadCustomFaceRecord(const CC5Rep& rep);
  void ReadOpenBodyEdge(CC5Rep& rep);
  void ReadOpenBodyPoints(CC5Rep& rep);
  void ReadFixedPlane(const CC5Rep& rep);
  void ReadWireRep(CC5Rep& rep);
  void ReadCurvedPipeRep(CC5Rep& rep);

  CC5CgrStream& in_;
  CgrTraits traits_;
  CgrScene& scene_;
  CC5DocumentContext* colours_;  // Null for a .cgr file.
  CC5DocumentContext* attributeNodes_;
  bool keepsGeometry_;

  std::size_t depth_ = 0;
  std::int32_t currentElementId_ = 0;  // Of the last collection that had one.
  std::unordered_map<std::int32_t, const CC5Rep*> repsById_;
  std::unordered_map<std::int32_t, const CC5MaterialInheritance*> materialsById_;
  std::unordered_map<std::int32_t, const CC5TexturePixelImage*> texturesByKey_;
  std::vector<PendingRep> pending_;
};

// The flat layout of release 7, as bodies under one root.
void ReadRelease7SceneGraph(CC5CgrStream& in, CgrScene& scene);

}  // namespace quilmora::v5
