// element_records.h: the encodings that all kinds of rep share.
#pragma once
#include "model-v5/cgr/cgr_traits.h"
#include "model-v5/cgr/scene.h"
#include "model-v5/streams/cgr_stream.h"

namespace quilmora::v5::cgr {

inline constexpr std::int64_t kTripleSize = 12;
inline constexpr std::int64_t kAttributesSize = 8;
inline constexpr std::int64_t kBoundsSize = 40;
// An index width that stands for compact integers.
inline constexpr int kCompactWidth = 4;

// How many bytes an index into that many vertices takes.
constexpr int IndexWidth(std::size_t vertexCount) {
  return vertexCount > 65535 ? 3 : vertexCount > 255 ? 2 : 1;
}

Float3 ReadTriple(CC5CgrStream& in);
std::vector<Float3> ReadTriples(CC5CgrStream& in, std::int64_t count);
// Three 16-bit fractions.
Float3 ReadShortNormal(CC5CgrStream& in);
std::vector<Float3> ReadShortNormals(CC5CgrStream& in, std::int64_t count);
CC5GraphicAttributeSet ReadAttributes(CC5CgrStream& in);
CC5BoundingSphere ReadBoundingSphere(CC5CgrStream& in);
CC53DBoundingGeomPrim ReadBoundingGeomPrim(CC5CgrStream& in);
// Sixteen floats, column by column.
Transform ReadMatrix(CC5CgrStream& in);
// An element's id, and the extension after it that nobody reads.
std::int32_t ReadElementId(CC5CgrStream& in);

// Mode 1 is plain; mode 0 leaves out the coordinates that a vertex shares with the one before.
std::vector<Float3> ReadVertices(CC5CgrStream& in, const CgrTraits& traits, int mode,
                                 std::int64_t count);
// The same reads for a mesh whose triangles are not kept: checks the data as they do, keeps
// nothing and returns how many vertices there were.
std::size_t SkipVertices(CC5CgrStream& in, const CgrTraits& traits, int mode, std::int64_t count);
// Both store two components of a unit vector, and enough to derive the third.
std::vector<Float3> ReadSignBitNormals(CC5CgrStream& in, std::int64_t count);
std::vector<Float3> ReadNibbleNormals(CC5CgrStream& in, std::int64_t count);
void SkipNibbleNormals(CC5CgrStream& in, std::int64_t count);
void ReadTextureCoordinates(CC5CgrStream& in, int dimension, std::int64_t vertexCount,
                            CC5CGRBodyData& body);

std::vector<std::uint32_t> ReadIndices(CC5CgrStream& in, std::int64_t count, int width);
void SkipIndices(CC5CgrStream& in, std::int64_t count, int width);
// The indices that the lengths of `runs` call for.
void ReadRunIndices(CC5CgrStream& in, IndexRuns& runs, int width);
// Lengths, then indices.
IndexRuns ReadRuns(CC5CgrStream& in, std::int64_t count, int width);

// A face of the current layout: flags, counts and index lists. Without `keepIndices` the lists
// are checked and passed over, and the face holds none.
CC5FaceTess ReadFaceRecord(CC5CgrStream& in, int indexWidth, bool compactLengths,
                           bool keepIndices = true);
// An edge's own points, which are appended to the body's vertices. Returns their indices.
std::vector<std::uint32_t> ReadEdgePoints(CC5CgrStream& in, CC5CGRBodyData& body);
// A symbol and a position, after `lead` bytes.
CC5PointTess ReadPointRecord(CC5CgrStream& in, std::int64_t lead);
// Edges for picking, which repeat the rep's own.
void SkipIndexedBlock(CC5CgrStream& in);

}  // namespace quilmora::v5::cgr
