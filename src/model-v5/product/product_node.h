// product_node.h: one place in an assembly's tree: the root, or one instance of a component.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/rgb.h"
#include "common/transform.h"
#include "model-v5/container/locate.h"
#include "model-v5/spec/spec_stream.h"

namespace quilmora::v5 {

class CC5SpecObject;

enum class NodeKind {
  kOther = 0,  // A linked file of another kind, or one that is missing.
  kProduct = 1,
  kComponent = 2,  // A sub-assembly or shape holder that has no document of its own.
  kPart = 3,
};

enum class RepresentationKind { kNone = 0, kCgr, kModel, kIgs, kIges, kOther };

// A file that holds a shape of a component. A part's own shape is the part's file.
struct Representation {
  std::string name;
  std::string path;
  bool exists = false;

  // By the extension.
  RepresentationKind GetKind() const;
};

// What an extension of a plant or systems workbench says of a node, under its attribute's name.
struct ExtensionValue {
  SpecContainer container;  // kPiping, kHanger, kMultiDiscipline, kEquipment, kElectrical, kHvac.
  // Nothing when the attribute holds no value, or one of another kind.
  std::variant<std::monostate, int, double, std::string> value;

  bool operator==(const ExtensionValue&) const = default;
};
// A name may recur; its values keep the order in which the extensions hold them.
using ExtensionValues = std::multimap<std::string, ExtensionValue, std::less<>>;

// How a node looks, as far as one document has said.
struct GraphicRecord {
  static constexpr int kNoMode = 255;

  Transform placement;  // In its parent; millimetres.
  bool shown = true;
  bool selectable = true;
  int layer = -1;
  std::optional<Rgb> color;
  int transparency = 0;
  bool imposesTransparency = false;
  std::optional<int> lineThickness, lineType;
  bool hasVpAsm = false;  // This document sets a look of its own.
  int mode = kNoMode;     // Odd if the colour is imposed on everything below.
};

struct CC5ProdAsm {
  NodeKind kind = NodeKind::kOther;
  // The document: where it was found, else as stored, else "Unretrieved Document".
  std::string path;
  LinkState linkState = LinkState::kFound;
  // Where a linked document was found, for a person; empty at its recorded path, or when it is in
  // the product itself.
  std::string foundWhere;
  // Why the document, though found, gave no structure; empty otherwise.
  std::string error;
  std::optional<ContainerId> documentId;

  std::string partNumber, instanceName, description;
  bool active = true;
  // The reference that carries the properties; null for a part, whose own document has them.
  const CC5SpecObject* specObject = nullptr;
  int specId = -1;  // Of the instance, in the outermost document that knows it.

  std::vector<Representation> representations;
  std::optional<std::size_t> activeRep;
  // Of the extension containers of the document that holds the node.
  ExtensionValues extensions;

  // First what the component's own assembly says, then each enclosing one that mirrors it.
  std::vector<GraphicRecord> records{1};
  std::vector<CC5ProdAsm> children;

  const Transform& GetTransform() const { return records.back().placement; }
  bool IsShown() const { return records.back().shown; }
  int GetTransparency() const { return records.back().transparency; }
  std::optional<Rgb> GetColor() const;
  const Representation* GetActiveRepresentation() const {
    return activeRep ? &representations[*activeRep] : nullptr;
  }

  // Adds the record of one more instance object: the component's own, or a mirror of it.
  void ReadNodeProperties(const CC5SpecObject& instance);
};

}  // namespace quilmora::v5
