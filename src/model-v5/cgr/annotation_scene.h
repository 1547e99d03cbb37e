// annotation_scene.h: reads the small scene graphs that draw tolerancing annotations and views.
#pragma once
#include <unordered_map>

#include "common/byte_cursor.h"
#include "model-v5/cgr/annotation_reps.h"

namespace quilmora::v5 {

// One reader serves a whole document: a record may refer to a node of an earlier item by its id.
// Every read throws FormatError on damage.
class CgrAnnotationSceneReader {
 public:
  explicit CgrAnnotationSceneReader(int release) : release_(release) {}

  // The root of one item of a list; null when its record yields no node.
  std::unique_ptr<CC5CGRReps> ReadItem(ByteCursor& in);

 private:
  std::unique_ptr<CC5CGRReps> ReadNode(ByteCursor& in, const CC5CGRReps* parent);
  void ReadBag3D(ByteCursor& in, CC5CGRReps& node, bool skipCount);
  void ReadBag2D(ByteCursor& in, CC5CGRReps& node);
  void ReadCustom(ByteCursor& in, CC5CGRReps& node);
  // Children stop at the first record that yields nothing, unless `dropEmpty`.
  void ReadChildren(ByteCursor& in, CC5CGRReps& node, bool dropEmpty);
  std::optional<CC5CGRGraphicPrimitive> ReadPrimitive(ByteCursor& in);
  // The local matrix when `flagged` and the stream's flag says so; then the global one.
  void ReadMatrices(ByteCursor& in, CC5CGRReps& node, bool flagged);
  void Grow(ByteCursor& in, std::size_t items);

  int release_;
  bool firstRecord_ = true;
  bool skippedBlock_ = false;
  std::size_t depth_ = 0;
  std::size_t items_ = 0;  // Nodes and primitives made, copies included.
  std::unordered_map<std::int32_t, const CC5CGRReps*> nodesById_;
};

}  // namespace quilmora::v5
