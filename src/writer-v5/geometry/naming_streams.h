// naming_streams.h: "CATMFBRP", which ties each feature to its body and names the body's cells.
#pragma once
#include <array>
#include <span>
#include <string>

#include "common/byte_writer.h"
#include "writer-v5/geometry/stream_profile.h"

namespace quilmora::writer {

using ScopeClass = std::array<std::uint8_t, 8>;

namespace scope_class {
inline constexpr ScopeClass kPointOrLine{0x3F, 0xD9, 0x63, 0x41, 0x60, 0xC0, 0x07, 0x00};
inline constexpr ScopeClass kCircle{0x75, 0xCD, 0x9A, 0x41, 0xA0, 0x7A, 0x03, 0x00};
inline constexpr ScopeClass kSpline{0x42, 0xEE, 0xA2, 0x41, 0xA0, 0x4A, 0x0B, 0x00};
inline constexpr ScopeClass kFaces{0x98, 0x99, 0xA5, 0x41, 0x50, 0xF2, 0x0D, 0x00};
}  // namespace scope_class

struct BrepNamingNode {
  int cell = 0;    // The id of a face, an edge or a vertex.
  int number = 0;  // Its name within the scope; 0 for none.
};

struct BrepNamingScope {
  ScopeClass scopeClass{};
  int feature = 0;
  int body = 0;
  std::span<const BrepNamingNode> nodes;
  bool isMarked = true;
};

class NamingStreams {
 public:
  explicit NamingStreams(const StreamProfile& profile) : profile_(&profile) {}

  // The most nodes that one scope can count.
  std::size_t MaxNodes() const;
  void AddScope(const BrepNamingScope& scope);

  Bytes Serialize() const;

 private:
  void AddNode(int scopeId, const BrepNamingNode& node, bool mark);

  const StreamProfile* profile_;
  ByteWriter scopes_, nodes_;
  int scopeCount_ = 0, nodeCount_ = 0;
  int lastId_ = 0;  // Scopes, nodes and attributes share one sequence of ids.
};

}  // namespace quilmora::writer
