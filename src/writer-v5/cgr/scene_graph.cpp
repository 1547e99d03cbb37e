// scene_graph.cpp: the nodes of body-list mode, from the root down to each body's faces and edges.
#include "writer-v5/cgr/scene_graph.h"

#include <stdexcept>

#include "writer-v5/cgr/body_pieces.h"
#include "writer-v5/cgr/graphic_attributes.h"

namespace quilmora::writer::cgr {
namespace {

// Lays out the nodes that show a document's bodies: a root, the default planes, a setting node on
// some releases, then one collection with the bodies in it. BodyListScene leads: it takes bodies
// one at a time through a callback, so that a caller can free or reload them as they go, and cuts
// the output into pieces between bodies. One BodyWriter serves them all, since it carries the
// running offset into `surfacicReps` from body to body. Child counts stand before the children, so
// they must be right before the first body is written.
constexpr float kSphereMark = 11.0f;

// Each default plane's primitive, by plane and layout: index 0, index 1, 2 and 3, 4 on.
constexpr std::string_view kPlanes[3][4] = {
    {"74FF5D00000000000000001404FFFFFFFFFF0100000000000000304100000000000000000000000000000000FFFF"
     "0000000000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF000000000000"
     "70410000",
     "74FF5D00000000000000001404FFFFFFFFFF0100000000000000304100000000000000000000000003000000FFFF"
     "0200000000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF000000000000"
     "70410000",
     "64FF97FFFFFF00000000000404FDFF0000000100000000000000304100000000000000000000000003000000FFFF"
     "02000156010000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF00000000"
     "0000704100001404FFFFFFFFFF00",
     "64FF9AFFFFFF00000404FDFF0000000100000000000000304100000000000000000000000003000000FFFF020001"
     "56010000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF00000000000070"
     "4100001404FFFFFFFFFF00"},
    {"74FF5D00000000000000001404FFFFFFFFFF0100000000000000304100000000000000000000000000000000FFFF"
     "000000000000000000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF0000"
     "70410000",
     "74FF5D00000000000000001404FFFFFFFFFF0100000000000000304100000000000000000000000029000000FFFF"
     "020000000000000000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF0000"
     "70410000",
     "64FF97FFFFFF00000000000404FDFF0000000100000000000000304100000000000000000000000029000000FFFF"
     "0200015627000000000000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF"
     "0000704100001404FFFFFFFFFF00",
     "64FF9AFFFFFF00000404FDFF0000000100000000000000304100000000000000000000000029000000FFFF020001"
     "5627000000000000000000000000000000000000000000F304353FF304353F00000000F304353FF30435BF000070"
     "4100001404FFFFFFFFFF00"},
    {"74FF5D00000000000000001404FFFFFFFFFF0100000000000000304100000000000000000000000000000000FFFF"
     "0000000000000000000000000000000000000000F304353F00000000F304353FF30435BF00000000F304353F0000"
     "70410000",
     "74FF5D00000000000000001404FFFFFFFFFF010000000000000030410000000000000000000000004F000000FFFF"
     "0200000000000000000000000000000000000000F304353F00000000F304353FF30435BF00000000F304353F0000"
     "70410000",
     "64FF97FFFFFF00000000000404FDFF000000010000000000000030410000000000000000000000004F000000FFFF"
     "020001564D0000000000000000000000000000000000F304353F00000000F304353FF30435BF00000000F304353F"
     "0000704100001404FFFFFFFFFF00",
     "64FF9AFFFFFF00000404FDFF000000010000000000000030410000000000000000000000004F000000FFFF020001"
     "564D0000000000000000000000000000000000F304353F00000000F304353FF30435BF00000000F304353F000070"
     "4100001404FFFFFFFFFF00"},
};

// The bodies' collection is written by the caller straight after this, as the last of the children
// counted here, so `hasBodies` must tell truly whether it will come.
void Root(CgrBytes& out, const CgrDocument& document, const BoundingSphere& sphere,
          bool hasBodies) {
  const CgrRelease release{document.release};
  // A part's display mesh has the root of a .cgr file's, a plain collection.
  if (release.HasDoubledCentre()) {
    // These releases take the centre twice: doubled here at the front, and as it is after the
    // radius. A centre of (1, 2, 3) goes first as (2, 4, 6).
    out.Floats(std::array{sphere.x * 2, sphere.y * 2, sphere.z * 2});
    out.Hex("00FF00000000");
    out.Hex("6200000000000404FDFF0000000100");
  } else {
    if (release.HasRootPrefix()) out.Hex("0100000000");
    out.Hex(release.RootHeader());
  }
  out.F32(sphere.radius);
  release.HasSphereMark() ? out.F32(kSphereMark) : out.I32(0);
  out.Floats(std::array{sphere.x, sphere.y, sphere.z});
  out.I32(2);
  out.U16(1023);

  const int planes = document.defaultPlanesOff ? 0 : 3;
  out.Hex("010000FF");
  // The count takes in the planes, the setting node and the bodies' collection. With all of them
  // it is 3 + 1 + 1 = 5; with the planes off, no setting and no bodies it is 0.
  out.I32(planes + (release.HasRootSetting() ? 1 : 0) + (hasBodies ? 1 : 0));
  out.U8(0);
  if (!document.defaultPlanesOff) DefaultPlanes(out, release);
  if (release.HasRootSetting()) {
    out.Hex(release.HasSurfacicReps() ? "6200000404FDFF0000000000"
                                      : "6200000000000404FDFF0000000000");
    out.Floats(std::array{1.0f, 0.0f, 0.0f, 0.0f});
    out.I32(0);
    out.Hex("09000000FF03010000FF00000000");
    if (hasBodies) out.U8(0);  // The bodies' collection is inline.
  }
}

// Throws std::invalid_argument at the first rule broken. Write calls this before it puts out a
// byte, so a bad body adds nothing to the output, though the bodies before it are already there.
// Normals may be missing altogether, but a body needs at least one vertex and one face.
void CheckBody(const BodyVisualData& body) {
  const auto fail = [](const char* what) { throw std::invalid_argument(what); };
  if (body.material) CheckMaterial(*body.material);
  if (body.vertices.empty() || body.vertices.size() % 3 != 0)
    fail("a body's vertex coordinates do not make whole vertices");
  if (body.normals.size() % 3 != 0) fail("a body's normal coordinates do not make whole normals");
  if (body.faces.empty()) fail("a body has no faces");
  const std::size_t n = body.vertices.size() / 3;
  // With 24 coordinates n is 8, so indices 0 to 7 pass and 8 fails. An empty list passes.
  const auto inRange = [n](const std::vector<int>& indices) {
    return std::ranges::all_of(indices, [n](int i) { return i >= 0 && std::size_t(i) < n; });
  };
  for (const FaceVisualData& face : body.faces) {
    if (face.triangles.size() % 3 != 0) fail("a face's triangles are not whole");
    for (const IndexRuns* runs : {&face.strips, &face.fans}) {
      // Negative lengths are refused before the sum is compared, because they could cancel out:
      // lengths of 5 and -2 add up to 3 and would match three indices. Lengths of 4 and 3 call for
      // exactly seven.
      if (std::ranges::any_of(runs->lengths, [](int length) { return length < 0; }) ||
          Total(runs->lengths) != runs->indices.size())
        fail("a face's strips or fans do not have the indices that their lengths call for");
      if (!inRange(runs->indices)) fail("a face names a vertex that its body does not have");
    }
    if (!inRange(face.triangles)) fail("a face names a vertex that its body does not have");
  }
  // Both lists of an edge are checked, though Edges writes the coordinates only where there are no
  // indices.
  for (const EdgeVisualData& edge : body.edges) {
    if (!inRange(edge.indices)) fail("an edge names a vertex that its body does not have");
    if (edge.coordinates.size() % 3 != 0) fail("an edge's coordinates do not make whole points");
  }
  // A dimension outside 1 to 3 means no texture, and the coordinates are then neither checked nor
  // written; Vertices makes the same test. Eight vertices of dimension 2 need 16 numbers.
  if (body.textureDimension >= 1 && body.textureDimension <= 3 &&
      body.textureCoordinates.size() != n * body.textureDimension)
    fail("a body's texture coordinates do not match its vertices");
}

}  // namespace

void DefaultPlanes(CgrBytes& out, CgrRelease release, bool nextBringsItsMark) {
  for (int k = 0; k < 3; ++k) {
    out.Hex(release.PlaneHeader());
    out.Floats(std::array{0.0f, kSphereMark, 0.0f, 0.0f, 0.0f});
    // Gives 3, 5 and 7 for the three planes.
    out.I32(3 + 2 * k);
    out.U16(1023);
    out.Hex("010000FF0100000000");
    // A view of the table's text, so that cutting its end below leaves the table whole. The two
    // digits cut are one byte.
    std::string_view plane = kPlanes[k][release.PlaneLayout()];
    // A plane rep's length takes in the next node's first byte, which the template holds as the
    // mark of an inline node; a node that writes a first byte of its own must not find it twice.
    if (k == 2 && nextBringsItsMark && release.HasPlaneReps()) plane.remove_suffix(2);
    out.Hex(plane);
  }
}

void ReleaseTrailer(CgrBytes& out, CgrRelease release) {
  out.I32(release.TrailerCount());
  out.U16(release.TrailerLayer());
}

namespace {

// No less than what Write puts in a body's block. Reserved at once, a fine body's block of hundreds
// of MB is not copied and written afresh each time that it doubles.
std::size_t MostBlockBytes(const BodyVisualData& body) {
  // Each constant is an item's size at its longest. A strip's length in a rep takes a 0xFF mark
  // and four bytes, hence the 5. A field added to Vertices, Face or Edges needs its share here, or
  // the block may outgrow what was reserved.
  constexpr std::size_t kFixed = 512, kFace = 64, kEdge = 16, kLength = 5, kIndex = 3;
  constexpr std::size_t kFloat = 4, kNormalPart = 2;  // A normal's three parts take 4.5 bytes.
  // A body of 8 vertices, 8 normals and one face of 12 triangles, without texture or edges, comes
  // to 512 + 96 + 48 for this line and 64 + 108 for the face, 828 bytes in all.
  std::size_t bytes = kFixed + kFloat * (body.vertices.size() + body.textureCoordinates.size()) +
                      kNormalPart * body.normals.size();
  if (body.material && body.material->texture)
    bytes += body.material->texture->pixels.size() + body.material->texture->path.size();
  for (const FaceVisualData& face : body.faces)
    bytes +=
        kFace + kLength * (face.strips.lengths.size() + face.fans.lengths.size()) +
        kIndex * (face.triangles.size() + face.strips.indices.size() + face.fans.indices.size());
  for (const EdgeVisualData& edge : body.edges)
    bytes += kEdge + kIndex * edge.indices.size() + kFloat * edge.coordinates.size();
  return bytes;
}

}  // namespace

// Writes the node around the body in body-list mode, then the body's block with its length, then
// the offset of its summary, and adds that summary to `surfacicReps_`. Bodies must be written in
// their final order, for each offset depends on the summaries before it.
void BodyWriter::Write(const BodyVisualData& body, bool asRep) {
  CheckBody(body);
  // The older releases have a body layout of their own, and nothing below runs for them: no
  // summary is made and the offset stays where it is.
  if (!release_.HasSurfacicReps()) return WriteEarlyBody(out_, body, document_, asRep, ids_);
  // Face and Edges write every vertex index at this width, so it must be set anew for each body
  // before either is called.
  width_ = IndexWidth(body.vertices.size() / 3);

  // A body's material lies in the header of the collection that holds it, as in every real
  // part; a rep of rep-collection mode has no such collection, and carries it itself.
  if (!asRep) {
    out_.Hex("6200200404FDFF0000000100");
    out_.F32(body.sphere.radius);
    out_.I32(0);
    out_.Floats(std::array{body.sphere.x, body.sphere.y, body.sphere.z});
    out_.Hex("10000000FF0301");
    WriteMaterial(out_, body.material, ids_, release_);
    out_.Hex("00FF01000000").U8(0);
  }

  // The block is built apart from `out_` because its length is written in front of it.
  CgrBytes data;
  data.Reserve(MostBlockBytes(body));
  data.Hex("00200404FDFF0000000100");
  data.F32(body.sphere.radius);
  data.I32(0);
  data.Floats(std::array{body.sphere.x, body.sphere.y, body.sphere.z});
  data.I32(148);
  data.Hex("FFFF02");
  WriteMaterial(data, asRep ? body.material : std::nullopt, ids_, release_);
  Vertices(data, body);
  data.F32(body.sag);
  // The second byte differs with the presence of edges and must agree with Edges, which writes
  // nothing at all for a body that has none.
  data.Hex(body.edges.empty() ? "0001020A" : "0002020A");
  data.Compact(static_cast<std::uint32_t>(body.faces.size()));
  for (const FaceVisualData& face : body.faces) Face(data, face, asRep);
  // A second pass over the faces: the shapes of all faces come first, then the colours of all
  // faces in the same order.
  for (const FaceVisualData& face : body.faces) {
    data.Hex(face.transparency > 0 ? "A00404FF" : "200404FF");
    for (const std::uint8_t byte : ColourBytes(face)) data.U8(byte);
  }
  Edges(data, body);

  // The length counts from the block mark to the end of the content; where the body's ids lie in
  // "SurfacicReps" follows the record.
  out_.U8(0x95);
  out_.U8(0xFF);
  // The 5 is the 0xFF byte and the four bytes of the length itself; the 0x95 is not counted. A
  // block of 1000 bytes gives 1005.
  out_.I32(static_cast<std::int32_t>(data.Size() + 5));
  out_.Raw(data.View());
  // Must come before Summary, which moves the offset on: the value written here is where this
  // body's own summary starts, 0 for the first body.
  out_.Compact(static_cast<std::uint32_t>(surfacicOffset_));
  Summary(body);
}

void BodyWriter::Vertices(CgrBytes& data, const BodyVisualData& body) const {
  const auto n = static_cast<std::uint32_t>(body.vertices.size() / 3);
  const auto normals = static_cast<std::uint32_t>(body.normals.size() / 3);
  // Zero stands for no texture coordinates; the flag below is then 0, and neither the dimension
  // nor the coordinates are written.
  const int k =
      body.textureDimension >= 1 && body.textureDimension <= 3 ? body.textureDimension : 0;
  data.U8(1);
  data.Compact(n);
  data.Compact(normals);
  data.U8(k != 0);
  data.Hex("0000");
  if (k != 0) {
    data.U8(static_cast<std::uint8_t>(k));
    data.Floats(body.textureCoordinates);
  }
  data.U8(1);
  data.Floats(body.vertices);
  // A body without normals ends with its positions; its count of 0 has already been written above.
  if (normals == 0) return;
  data.U8(0xFF);
  // Counts 16-bit words, not normals: each normal gives its y and z. The size of x is left out,
  // since in a unit normal y and z fix it but for the sign, which follows in the half bytes below.
  data.I32(static_cast<std::int32_t>(2 * normals));
  for (std::size_t i = 0; i < normals; ++i) {
    data.I16(NormalWord(body.normals[3 * i + 1]));
    data.I16(NormalWord(body.normals[3 * i + 2]));
  }
  // The sign of x, the even normal's in the low half of each byte.
  for (std::size_t i = 0; i < normals; i += 2) {
    // The bound on j serves an odd count, whose last byte has no second normal. Three normals with
    // x of -1, -1 and 1 give the bytes 0x11 and 0x00.
    const auto negative = [&](std::size_t j) { return j < normals && body.normals[3 * j] < 0; };
    data.U8(static_cast<std::uint8_t>(negative(i) | negative(i + 1) << 4));
  }
}

void BodyWriter::Face(CgrBytes& data, const FaceVisualData& face, bool asRep) const {
  const auto t = static_cast<std::uint32_t>(face.triangles.size() / 3);
  const auto s = static_cast<std::uint32_t>(face.strips.lengths.size());
  const auto f = static_cast<std::uint32_t>(face.fans.lengths.size());
  const bool flat = face.planeNormal.has_value();
  const bool empty = t == 0 && s == 0 && f == 0;
  data.U8(1);
  // Bit 0 marks triangles, bit 1 strips, bit 2 fans and bit 3 a flat face, over a constant 64. A
  // flat face of triangles alone gives 64 + 1 + 8 = 73. A face with nothing in it also sets bit 0,
  // and fixed bytes take the place of its count.
  data.U8(
      static_cast<std::uint8_t>(64 | (t > 0 || empty) | (s > 0) << 1 | (f > 0) << 2 | flat << 3));
  if (t > 0) data.Compact(t);
  if (empty) data.Hex("00FF00000000");
  if (s > 0) data.Compact(s);
  if (f > 0) data.Compact(f);
  // The number of indices at the end of the face: two triangles, a strip of 5 and a fan of 4 give
  // 6 + 5 + 4 = 15.
  const std::uint32_t total = 3 * t + Total(face.strips.lengths) + Total(face.fans.lengths);
  if (total > 0) {
    data.U8(0xFF);
    data.U32(total);
  }
  if (flat) data.Floats(*face.planeNormal);
  const bool compact = release_.HasCompactLengths();
  for (const IndexRuns* runs : {&face.strips, &face.fans})
    for (const int length : runs->lengths) {
      if (!compact) {
        data.Index(length, width_);
      } else if (asRep) {
        data.U8(0xFF);  // Reps give every length in full.
        data.I32(length);
      } else {
        data.Compact(length);
      }
    }
  // The order matches the counts and lengths above: triangles, then strips, then fans. The lists
  // run on without a break, so only those lengths tell where one strip ends and the next begins.
  for (const std::vector<int>* indices :
       {&face.triangles, &face.strips.indices, &face.fans.indices})
    for (const int index : *indices) data.Index(static_cast<std::uint32_t>(index), width_);
}

void BodyWriter::Edges(CgrBytes& data, const BodyVisualData& body) const {
  if (body.edges.empty()) return;
  data.Hex("0101").U8(0xFF);
  data.I32(static_cast<std::int32_t>(body.edges.size()));
  for (const EdgeVisualData& edge : body.edges) {
    const bool indexed = !edge.indices.empty();
    // An edge that has both lists goes by its indices, and its coordinates are dropped. The count
    // below is of points either way: nine coordinates count as 3.
    data.U8(indexed ? 2 : 3);
    data.U8(0xFF);
    data.I32(
        static_cast<std::int32_t>(indexed ? edge.indices.size() : edge.coordinates.size() / 3));
    if (indexed) {
      for (const int index : edge.indices) data.Index(static_cast<std::uint32_t>(index), width_);
    } else {
      data.U8(1);
      data.Floats(edge.coordinates);
    }
  }
  data.Hex("102404FFFF000000");
}

void BodyWriter::Summary(const BodyVisualData& body) {
  CgrBytes text;
  for (const FaceVisualData& face : body.faces) {
    text.Hex("000000001A003334000000000000000000000000000000000000000000000000");
    // A face without a sphere gets fixed bytes in the place of its box and sphere, closing 0xFF
    // included.
    if (HasFaceSphere(face)) {
      text.Floats(face.boxCentre);
      text.Floats(face.boxDimension);
      text.Floats(std::array{face.sphere.x, face.sphere.y, face.sphere.z, face.sphere.radius});
      text.U8(0xFF);
    } else {
      text.Hex(
          "0000000000000000000000000024F4480024F4480024F448000000000000000000000000"
          "0024F448FF");
    }
  }
  for (std::size_t i = 0; i < body.edges.size(); ++i) text.Hex("520000000002003336");
  CgrBytes summary;
  summary.U8(0xFF);
  // The 14 is the mark, this length and the nine fixed bytes after it, so the length covers the
  // whole summary. A text of 100 bytes gives 114, and the next body's offset moves on by the same
  // 114.
  summary.I32(static_cast<std::int32_t>(text.Size() + 14));
  summary.Hex("DB0F493FA5D4685300");
  summary.Raw(text.View());
  surfacicOffset_ += static_cast<std::int32_t>(summary.Size());
  surfacicReps_.insert(surfacicReps_.end(), summary.View().begin(), summary.View().end());
}

BoundingSphere DocumentSphere(const CgrDocument& document) {
  std::vector<BoundingSphere> spheres;
  for (const BodyVisualData& body : document.bodies) spheres.push_back(body.sphere);
  return SphereAround(spheres);
}

// The centre is that of the box around all the spheres; the radius then reaches the far side of
// the farthest one. Spheres of radius 1 at x = 0 and x = 10 give a box from -1 to 11, a centre at
// 5 and a radius of 5 + 1 = 6. Spheres without a positive radius are passed over in both loops,
// and if none is left the result is a default sphere.
BoundingSphere SphereAround(std::span<const BoundingSphere> spheres) {
  Box3 box;
  for (const BoundingSphere& sphere : spheres)
    if (sphere.radius > 0) {
      const Vec3 centre{sphere.x, sphere.y, sphere.z};
      box.Add(centre - Vec3{1, 1, 1} * sphere.radius);
      box.Add(centre + Vec3{1, 1, 1} * sphere.radius);
    }
  if (box.IsEmpty()) return {};
  const Vec3 centre = box.Centre();
  double radius = 0;
  for (const BoundingSphere& sphere : spheres)
    if (sphere.radius > 0)
      radius =
          std::max(radius, Distance(centre, Vec3{sphere.x, sphere.y, sphere.z}) + sphere.radius);
  return {static_cast<float>(radius), static_cast<float>(centre.x), static_cast<float>(centre.y),
          static_cast<float>(centre.z)};
}

namespace {

SceneGraph BodyListScene(const CgrDocument& document, const std::optional<BoundingSphere>& given,
                         const BodySource& bodies) {
  const BoundingSphere sphere = given.value_or(SphereAround(bodies.spheres));
  CgrBytes out;
  SceneGraph scene;
  // Taken from the spheres, because it is written before any body is seen. `bodies.each` must
  // therefore visit exactly as many bodies as there are spheres.
  const std::size_t count = bodies.spheres.size();
  Root(out, document, sphere, count > 0);
  if (count > 0) {
    const CgrRelease release{document.release};
    out.Hex(release.CollectionHeader());
    out.F32(sphere.radius);
    out.F32(1.0f);
    out.Floats(std::array{sphere.x, sphere.y, sphere.z});
    ReleaseTrailer(out, release);
    out.Hex("010000FF");
    out.I32(static_cast<std::int32_t>(count));
    // Stands before the first body's node; the callback writes the same byte before each later
    // one.
    out.U8(0);
    BodyWriter writer(document, out, scene.surfacicReps);
    bool isFirst = true;
    // A piece that grew to the meshes' whole size would be copied as it grew.
    constexpr std::size_t kPieceSize = std::size_t{4} << 20;
    bodies.each([&](const BodyVisualData& body) {
      if (!std::exchange(isFirst, false)) out.U8(0);  // Each node after the first is inline.
      writer.Write(body);
      // Tested only after a whole body, so a piece ends between two bodies and may be larger than
      // the limit. With bodies of 3, 2 and 1 MB the first piece closes after the second body and
      // goes to `nodes`; the last body goes to `moreNodes`.
      if (out.Size() < kPieceSize) return;
      (scene.nodes.empty() ? scene.nodes : scene.moreNodes.emplace_back()) = out.Release();
    });
  }
  (scene.nodes.empty() ? scene.nodes : scene.moreNodes.emplace_back()) = out.Release();
  return scene;
}

// The document's own bodies; those of one that is `spent` go as they are written.
SceneGraph OwnBodiesScene(const CgrDocument& document, const std::optional<BoundingSphere>& given,
                          std::vector<BodyVisualData>* spent) {
  // The spheres are copied out before any body is written, since a spent body loses its own.
  std::vector<BoundingSphere> spheres;
  for (const BodyVisualData& body : document.bodies) spheres.push_back(body.sphere);
  return BodyListScene(document, given,
                       {spheres, [&](const std::function<void(const BodyVisualData&)>& visit) {
                          for (std::size_t i = 0; i < document.bodies.size(); ++i) {
                            visit(document.bodies[i]);
                            // `spent` is the document's own list, so this frees the arrays of the
                            // body just written. The list keeps its length, on which the loop
                            // depends.
                            if (spent) (*spent)[i] = {};
                          }
                        }});
}

}  // namespace

SceneGraph WriteBodyListScene(const CgrDocument& document,
                              const std::optional<BoundingSphere>& given) {
  return OwnBodiesScene(document, given, nullptr);
}

// The caller's document is left with as many bodies as before, each of them blank. Its other
// fields are not changed.
SceneGraph WriteBodyListScene(CgrDocument&& document, const std::optional<BoundingSphere>& given) {
  return OwnBodiesScene(document, given, &document.bodies);
}

// The bodies that `document` itself holds are not written here; it gives only the release and the
// other settings.
SceneGraph WriteBodyListScene(const CgrDocument& document, const BodySource& bodies,
                              const std::optional<BoundingSphere>& given) {
  return BodyListScene(document, given, bodies);
}

}  // namespace quilmora::writer::cgr
