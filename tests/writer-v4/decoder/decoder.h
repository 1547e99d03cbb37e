// decoder.h: reads V4 model and export files back, for the tests alone. It shares no code with the
// writer's conversion, so that a mistake in one shows against the other. It reads what the writer
// makes, and throws std::runtime_error at anything else.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/vec.h"

namespace quilmora::v4test {

enum class Encoding { kIeee, kMainframe };

// Link kinds, in the top byte of a link word.
inline constexpr int kPlainLink = 0, kPlaneLink = 24, kFamilyLink = 122, kEdgeLink = 124;

// Main types of the index.
namespace type {
inline constexpr int kPoint = 1, kLine = 2, kCurve = 3, kPlane = 4, kSurface = 5, kFace = 6,
                     kVolume = 7, kComposite = 12, kSkin = 13, kSolid = 17, kLineData = 246,
                     kCurveData = 247, kConicData = 248, kBoundary = 249, kShell = 254;
}

struct Link {
  int kind = 0;
  int target = 0;  // An index position.
};

struct DecodedElement {
  int position = 0;  // Of its index entry, in words from 1.
  int type = 0, subtype = 0;
  bool isCurrent = false;
  std::uint32_t flags = 0;
  int layer = 0;
  int previous = 0, next = 0;  // In its owner's ring.
  std::vector<Link> links;
  std::vector<std::pair<int, Bytes>> blocks;  // Kind and payload, as in the file.

  // The first of that kind, or none.
  const Bytes* Block(int kind) const;
  std::vector<int> Targets(int kind) const;
  std::optional<int> Colour() const;  // 1 to 125, if it has one.
  bool IsShown() const { return flags >> 26 & 1; }
};

// Fields of a block, read in the file's encoding.
class FieldReader {
 public:
  FieldReader(const Bytes& bytes, Encoding encoding) : bytes_(bytes), encoding_(encoding) {}

  int I2();
  std::uint32_t U4();
  double R4();
  double R8();
  std::string Text(std::size_t size);
  void Skip(std::size_t size);
  std::size_t Remaining() const { return bytes_.size() - at_; }

 private:
  std::uint64_t Big(std::size_t size);

  const Bytes& bytes_;
  Encoding encoding_;
  std::size_t at_ = 0;
};

// A polynomial on [0, 1], lowest power first, per coordinate.
struct Span3 {
  std::vector<Vec3> coefficients;
  Vec3 At(double t) const;
};
struct PatchSpan {
  std::vector<Vec2> coefficients;
  int patchU = 1, patchV = 1;
  Vec2 At(double t) const;
};
struct Patch {
  int orderU = 0, orderV = 0;
  std::vector<Vec3> coefficients;  // Row j of orderU values holds the powers v^j.
  Vec3 At(Vec2 uv) const;
};
struct Surface {
  int countU = 0, countV = 0;
  std::vector<Patch> patches;  // u outer, v inner.
  Vec3 At(Vec2 uv) const;      // In patch units.
};
struct Plane {
  Vec3 origin, x, y;
  Vec3 At(Vec2 uv) const { return origin + uv.x * x + uv.y * y; }
};

class DecodedModel {
 public:
  DecodedModel(std::string title, Encoding encoding, Bytes data, Bytes index);

  const std::string& Title() const { return title_; }
  Encoding GetEncoding() const { return encoding_; }
  const std::map<int, DecodedElement>& Elements() const { return elements_; }
  const DecodedElement& operator[](int position) const;
  std::vector<int> OfType(int type) const;
  // Without its padding.
  std::string Name(int position) const;
  FieldReader Fields(int position, int kind) const;

  // Geometry, in millimetres.
  Vec3 Point(int position) const;
  // A line, curve or conic, or the data row of one, as a function on [0, 1].
  Vec3 CurveAt(int position, double t) const;
  Plane PlaneOf(int position) const;
  const Surface& SurfaceOf(int position) const;
  std::vector<PatchSpan> BoundarySpans(int position) const;
  // A boundary curve in space, for t from 0 to its span count.
  Vec3 BoundaryAt(int position, double t) const;
  int SpanCount(int boundary) const { return static_cast<int>(BoundarySpans(boundary).size()); }
  // The faces of a skin, volume or solid; of a solid, its shell's copies.
  std::vector<int> FacesOf(int position) const;
  // The boundary curves of each loop of a face.
  std::vector<std::vector<int>> LoopsOf(int face) const;
  // The members of the edge ring of a boundary curve, following the ring from it.
  std::vector<int> EdgeRing(int boundary) const;
  // Red, green and blue, 0 to 15, of a colour number of the model's own table: 6 to 125.
  std::array<int, 3> TableColour(int number) const;

 private:
  std::string title_;
  Encoding encoding_;
  std::map<int, DecodedElement> elements_;
  mutable std::map<int, Surface> surfaces_;  // Decoded once, for the many points of a face.
};

struct DecodedFile {
  std::vector<DecodedModel> models;
  std::string exportTitle;  // Empty for a model file.
  int formatByte = 0;       // Of the file's header block, which tells the platform.
};

DecodedFile DecodeModelFile(ByteView file);
DecodedFile DecodeExportFile(ByteView file);

}  // namespace quilmora::v4test
