// element_records.cpp: decodes vertices, normals, index lists and small records.
#include "model-v5/cgr/element_records.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace quilmora::v5::cgr {
namespace {

template <class Read>
auto ReadList(CC5CgrStream& in, std::int64_t count, std::size_t itemSize, Read read) {
  // The decltype is not evaluated, so nothing is read here. `itemSize` is the least number of
  // bytes an item takes, by which CheckCount judges the count before memory is taken for it.
  std::vector<decltype(read(in))> items(in.CheckCount(count, itemSize));
  for (auto& item : items) item = read(in);
  return items;
}

float ReadFraction(CC5CgrStream& in) { return static_cast<float>(in.I16() / 32767.0); }

float ThirdComponent(float a, float b, bool negative) {
  // Rounding or damage can bring the sum of the squares above 1, and without the clamp the root
  // would be NaN. For 0.6 and 0 the result is 0.8.
  const auto third = static_cast<float>(std::sqrt(std::max(0.0, 1.0 - a * a - b * b)));
  return negative ? -third : third;
}

// One code of `bits` bits for each of `count` items, packed lowest bits first.
class PackedCodes {
 public:
  // A negative count is passed on as -1, since rounding would hide it: -1 codes of 2 bits would
  // give (-2 + 7) / 8 = 0 bytes. Five such codes take 17 / 8 = 2 bytes.
  PackedCodes(CC5CgrStream& in, std::int64_t count, int bits)
      : bytes_(in.Raw(in.CheckCount(count < 0 ? -1 : (count * bits + 7) / 8))), bits_(bits) {}

  // Looks into one byte only, so the width has to divide 8. Code 5 of 2 bits starts at bit 10:
  // byte 1, shifted right by 2.
  unsigned operator[](std::size_t i) const {
    return bytes_[i * bits_ / 8] >> (i * bits_ % 8) & ((1u << bits_) - 1);
  }

 private:
  ByteView bytes_;
  unsigned bits_;
};

// Moves past `count` fixed-size items. Where they run past the end, it fails on the item that
// does, as reading them one by one would.
void SkipItems(CC5CgrStream& in, std::size_t count, std::size_t itemSize) {
  // Dividing keeps count * itemSize from overflowing. With 10 bytes left and 3 items of 4, it
  // passes 8 bytes and then fails on the third item.
  const std::size_t whole = std::min(count, in.Remaining() / itemSize);
  in.Raw(whole * itemSize);
  if (whole < count) in.Raw(itemSize);
}

std::int64_t RunTotal(const IndexRuns& runs) {
  return std::accumulate(runs.lengths.begin(), runs.lengths.end(), std::int64_t{0});
}

}  // namespace

// Braces fix the order of the reads from left to right; arguments in parentheses could be read in
// any order. The other small readers here rely on this too.
Float3 ReadTriple(CC5CgrStream& in) { return {in.F32(), in.F32(), in.F32()}; }

std::vector<Float3> ReadTriples(CC5CgrStream& in, std::int64_t count) {
  return ReadList(in, count, kTripleSize, ReadTriple);
}

Float3 ReadShortNormal(CC5CgrStream& in) {
  return {ReadFraction(in), ReadFraction(in), ReadFraction(in)};
}

std::vector<Float3> ReadShortNormals(CC5CgrStream& in, std::int64_t count) {
  return ReadList(in, count, 6, ReadShortNormal);
}

CC5GraphicAttributeSet ReadAttributes(CC5CgrStream& in) { return {in.U32(), in.U32()}; }

CC5BoundingSphere ReadBoundingSphere(CC5CgrStream& in) {
  return {in.F32(), in.F32(), ReadTriple(in)};
}

CC53DBoundingGeomPrim ReadBoundingGeomPrim(CC5CgrStream& in) {
  return {{ReadTriple(in), ReadTriple(in), ReadTriple(in)}, in.F32()};
}

Transform ReadMatrix(CC5CgrStream& in) {
  const auto column = [&in] {
    const Vec3 value = ReadTriple(in).ToVec3();
    // Each column is stored with a fourth value, which has to be read to reach the next column.
    in.F32();
    return value;
  };
  return {column(), column(), column(), column()};
}

std::int32_t ReadElementId(CC5CgrStream& in) {
  const std::int32_t id = in.I32();
  // A 16-bit length and that many bytes follow the id; a negative length counts as none.
  in.Skip(std::max<int>(in.I16(), 0));
  return id;
}

std::vector<Float3> ReadVertices(CC5CgrStream& in, const CgrTraits& traits, int mode,
                                 std::int64_t count) {
  if (count == 0) return {};
  if (mode == 1) return ReadTriples(in, count);
  if (mode != 0) throw CC5CgrException("In Vertices Data::-");

  enum Code { kAllNew, kRepeated, kNewZ, kNewYZ };
  // Codes come first, then a number that is not used, then the floats. Codes 0, 2, 1, 3 with
  // floats 1 to 6 give (1,2,3), (1,2,4), (1,2,4) and (1,5,6): what a code does not bring is
  // carried over from the vertex before.
  const PackedCodes codes(in, count, 2);
  traits.hasCompactNumbers ? in.ReadCompactInt() : in.I32();
  std::vector<Float3> vertices(static_cast<std::size_t>(count));
  Float3 vertex;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const unsigned code = codes[i];
    if (code == kAllNew) vertex.x = in.F32();
    if (code == kAllNew || code == kNewYZ) vertex.y = in.F32();
    if (code != kRepeated) vertex.z = in.F32();
    vertices[i] = vertex;
  }
  return vertices;
}

// Has to consume just what ReadVertices does, so a change to one belongs in the other. Codes 0, 2,
// 1, 3 pass 3 + 1 + 0 + 2 = 6 floats.
std::size_t SkipVertices(CC5CgrStream& in, const CgrTraits& traits, int mode, std::int64_t count) {
  if (count == 0) return 0;
  if (mode == 1) {
    SkipItems(in, in.CheckCount(count, kTripleSize), kTripleSize);
    return static_cast<std::size_t>(count);
  }
  if (mode != 0) throw CC5CgrException("In Vertices Data::-");

  // The coordinates that each code brings, as ReadVertices reads them.
  constexpr std::array<std::size_t, 4> kStored{3, 0, 1, 2};
  const PackedCodes codes(in, count, 2);
  traits.hasCompactNumbers ? in.ReadCompactInt() : in.I32();
  std::size_t stored = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) stored += kStored[codes[i]];
  SkipItems(in, stored, 4);
  return static_cast<std::size_t>(count);
}

std::vector<Float3> ReadSignBitNormals(CC5CgrStream& in, std::int64_t count) {
  std::vector<Float3> normals = ReadList(in, count, 4, [](CC5CgrStream& from) {
    return Float3{ReadFraction(from), ReadFraction(from)};
  });
  // The sign bits stand after all the pairs, so z waits for a second pass.
  const PackedCodes signs(in, count, 1);
  for (std::size_t i = 0; i < normals.size(); ++i)
    normals[i].z = ThirdComponent(normals[i].x, normals[i].y, signs[i] != 0);
  return normals;
}

// A code names an axis and, in its low bit, a sign: 0 to 5 the component that is derived from
// two stored values, 6 to 11 the axis itself. The rest repeat the normal in the same byte.
std::vector<Float3> ReadNibbleNormals(CC5CgrStream& in, std::int64_t count) {
  if (count == 0) return {};
  const std::vector<float> values = ReadList(in, in.ReadCompactInt(), 2, ReadFraction);
  const PackedCodes codes(in, count, 4);
  std::vector<Float3> normals(static_cast<std::size_t>(count));
  std::size_t next = 0;
  for (std::size_t i = 0; i < normals.size(); ++i) {
    const unsigned code = codes[i];
    // Only the second normal in a byte can repeat; a first one with such a code keeps its initial
    // value. Neither uses up stored values.
    if (code >= 12) {
      if (i % 2 == 1) normals[i] = normals[i - 1];
      continue;
    }
    float a = 0, b = 0;
    if (code < 6) {
      if (next + 2 > values.size()) throw CC5CgrException("In Normals Data::-");
      a = values[next++];
      b = values[next++];
    }
    // For codes 6 to 11 a and b are 0, so c is 1 or -1: code 9 gives (0, -1, 0). Code 3 with the
    // values 0.6 and 0 gives (0.6, -0.8, 0).
    const float c = ThirdComponent(a, b, code % 2 == 1);
    const unsigned axis = code % 6 / 2;
    normals[i] = axis == 0 ? Float3{c, a, b} : axis == 1 ? Float3{a, c, b} : Float3{a, b, c};
  }
  return normals;
}

void SkipNibbleNormals(CC5CgrStream& in, std::int64_t count) {
  if (count == 0) return;
  const std::size_t values = in.CheckCount(in.ReadCompactInt(), 2);
  in.Raw(2 * values);
  const PackedCodes codes(in, count, 4);
  // The codes are still looked at, so that too few values raise the same error as in
  // ReadNibbleNormals. Surplus values pass in both.
  std::size_t derived = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) derived += codes[i] < 6;
  if (2 * derived > values) throw CC5CgrException("In Normals Data::-");
}

void ReadTextureCoordinates(CC5CgrStream& in, int dimension, std::int64_t vertexCount,
                            CC5CGRBodyData& body) {
  if (dimension < 1 || dimension > 3) return;
  body.textureDimension = dimension;
  body.textureCoordinates =
      ReadList(in, vertexCount * dimension, 4, [](CC5CgrStream& from) { return from.F32(); });
}

std::vector<std::uint32_t> ReadIndices(CC5CgrStream& in, std::int64_t count, int width) {
  return ReadList(in, count, 1,
                  [width](CC5CgrStream& from) { return from.ReadUIntOfWidth(width); });
}

void SkipIndices(CC5CgrStream& in, std::int64_t count, int width) {
  const std::size_t checked = in.CheckCount(count, 1);
  // Widths 1 to 3 are fixed numbers of bytes. With other widths the indices are compact numbers,
  // whose size shows only as each is read.
  if (width >= 1 && width <= 3) return SkipItems(in, checked, static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < checked; ++i) in.ReadCompactInt();
}

void ReadRunIndices(CC5CgrStream& in, IndexRuns& runs, int width) {
  runs.indices = ReadIndices(in, RunTotal(runs), width);
}

IndexRuns ReadRuns(CC5CgrStream& in, std::int64_t count, int width) {
  IndexRuns runs{.lengths = ReadIndices(in, count, width)};
  ReadRunIndices(in, runs, width);
  return runs;
}

CC5FaceTess ReadFaceRecord(CC5CgrStream& in, int indexWidth, bool compactLengths,
                           bool keepIndices) {
  enum Flag { kTriangles = 1, kStrips = 2, kFans = 4, kFlat = 8, kHasCounts = 0x40 };
  CC5FaceTess face;
  const int flags = in.U8();
  if ((flags & kHasCounts) == 0) return face;

  const auto count = [&](Flag flag) -> std::int64_t {
    return flags & flag ? in.ReadCompactInt() : 0;
  };
  // Absent lists take no bytes: flags 0x4B bring a triangle count, a strip count and a normal,
  // while fans is 0 with nothing read.
  const std::int64_t triangles = count(kTriangles), strips = count(kStrips), fans = count(kFans);
  in.ReadCompactInt();
  if (flags & kFlat) face.normal = ReadTriple(in);

  const int lengthWidth = compactLengths ? kCompactWidth : indexWidth;
  // The lengths are read even when indices are not kept, because their sums say how far to skip.
  // They are cleared afterwards, as the indices they describe are not there.
  face.strips.lengths = ReadIndices(in, strips, lengthWidth);
  face.fans.lengths = ReadIndices(in, fans, lengthWidth);
  if (!keepIndices) {
    SkipIndices(in, 3 * triangles, indexWidth);
    SkipIndices(in, RunTotal(face.strips), indexWidth);
    SkipIndices(in, RunTotal(face.fans), indexWidth);
    face.strips.lengths.clear();
    face.fans.lengths.clear();
    return face;
  }
  face.triangles = ReadIndices(in, 3 * triangles, indexWidth);
  ReadRunIndices(in, face.strips, indexWidth);
  ReadRunIndices(in, face.fans, indexWidth);
  return face;
}

std::vector<std::uint32_t> ReadEdgePoints(CC5CgrStream& in, CC5CGRBodyData& body) {
  std::vector<std::uint32_t> indices(in.ReadCount(kTripleSize));
  in.U8();
  for (std::uint32_t& index : indices) {
    // The points join the body's vertices: with 100 vertices already there, three new points get
    // 100, 101 and 102.
    index = static_cast<std::uint32_t>(body.VertexCount());
    const Float3 point = ReadTriple(in);
    if (body.keepsGeometry) {
      body.vertices.push_back(point);
    } else {
      ++body.droppedVertices;
    }
  }
  // The indices would point at vertices that were not stored.
  if (!body.keepsGeometry) return {};
  return indices;
}

CC5PointTess ReadPointRecord(CC5CgrStream& in, std::int64_t lead) {
  in.Skip(lead);
  CC5PointTess point{.symbol = in.U8()};
  in.U8();
  point.position = ReadTriple(in);
  return point;
}

void SkipIndexedBlock(CC5CgrStream& in) {
  std::size_t edges = in.ReadCount();
  in.Skip(kAttributesSize);
  for (; edges > 0; --edges) {
    // Each edge has 6 bytes, its number of points, one more byte, then the points. Ten points make
    // the last step 1 + 10 * 12 = 121 bytes.
    in.Skip(6);
    const std::size_t points = in.ReadCount(kTripleSize);
    in.Raw(1 + points * kTripleSize);
  }
}

}  // namespace quilmora::v5::cgr
