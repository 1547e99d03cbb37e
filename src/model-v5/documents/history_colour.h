// history_colour.h: works out the colour of a face from the features that made and marked it.
#pragma once
#include <map>

#include "model-v5/naming/name_resolver.h"

namespace quilmora::v5 {

class CC5Entity;
class CC5PartData;
class CC5PartInside;

enum class ColourSource {
  kNone,
  kLabel,  // A colour feature names the face.
  kFeature,
  kBody,
  kNode,  // Stored with the face's naming node.
  kDefault,
};

struct HistoryColour {
  ColourSource source = ColourSource::kNone;
  std::optional<Rgb> rgb;
};

class CC5EntSpecColor {
 public:
  explicit CC5EntSpecColor(CC5PartInside& part) : part_(part) {}

  // Of a solid's face: the last colour in its history, or else that of its body.
  HistoryColour GetHistoryColor(CC5Entity& face);
  // Of a surface's face.
  HistoryColour GetFeatureColor(CC5Entity& face);
  // The colour feature that marks a face of a body without history, by the face's own name.
  const CC5SpecObject* FindMarkedFace(int bodyId, int faceId);

 private:
  class Trace;
  using Object = const CC5SpecObject*;

  // One name by which a feature refers to a face.
  struct Mark {
    Object feature, label;
    std::string name;
  };

  const std::vector<Mark>& GetMarks(const CC5SpecObject& holder, std::string_view list);
  const std::string& GetName(const CC5MfBrpNode& node);
  const CC5MfBrpBody& GetAdjacency(int volumeRecord);

  CC5PartInside& part_;
  std::map<std::pair<Object, std::string_view>, std::vector<Mark>> marks_;
  std::unordered_map<const CC5MfBrpNode*, std::string> names_;
  std::unordered_map<Object, std::unordered_map<std::string, Object>> markedFaces_;
  std::unordered_map<int, CC5MfBrpBody> adjacency_;
};

}  // namespace quilmora::v5
