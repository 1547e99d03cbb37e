// cgr_layout.h: a reader of the display mesh that follows the layout of real files and shares no
// code with ours, so that a mistake that our reader and our writer share shows. It reads the
// layouts from V5R14 on, walking every node by the length that it states, decodes each body's
// triangles, and says which of the rules that real files obey a document breaks. Needs model-v5,
// for the container alone.
#pragma once
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model-v5/container/file.h"

namespace quilmora::test {

// One body of the scene, placed.
struct LayoutBody {
  std::size_t triangles = 0;
  double area = 0;    // Of its triangles, mm2.
  double volume = 0;  // Enclosed by them, signed by their winding.
  std::array<double, 6> box{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  std::map<std::uint32_t, double> areaByColour;  // 0xRRGGBB.
  std::size_t edges = 0;
};

// A rendering material as a rep stores it.
struct LayoutMaterial {
  std::array<float, 15> colours{};  // Ambient, diffuse and specular colours, then six values.
  std::optional<std::array<std::int64_t, 5>> texture;  // Width, height, format, size, name's size.
  std::int64_t textureValue = 0;
  std::array<std::uint8_t, 7> bytes{};
  std::array<float, 3> blend{};
  std::array<float, 16> planes{};
  std::uint8_t mode = 0;
  bool ofBody = false;  // Or of a collection.
};

struct LayoutReport {
  std::string error;           // Why the scene could not be read whole; empty if it was.
  bool currentLayout = false;  // From V5R14 on; nothing else is read or judged.
  std::uint32_t stamp = 0;
  std::vector<LayoutBody> bodies;
  std::vector<LayoutMaterial> materials;  // As they are first stored.

  // The rules, each true where the document obeys it.
  bool headerByte = false;  // Byte 0x3B of the header is 2.
  bool rootNode = false;    // A root node 0xA3 states the stream's length and closes with 1.0.
  bool plainRoot = false;   // Or the root is a plain collection, as in a .cgr file.
  bool bodyRecords = true;  // Every body record ends where its length says, then its offset.
  std::string rootName;     // Of the root storage.
  std::uint32_t rootEntryWord = 0;  // Of the root storage's directory entry.
};

namespace layout {

constexpr std::uint32_t kFirstCurrentStamp = 1101430;  // V5R14.
constexpr std::uint32_t kFirstCompactStamp = 1101910;  // V5R19: strip and fan lengths compact.

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Cursor {
 public:
  explicit Cursor(ByteView bytes) : bytes_(bytes) {}
  std::size_t at = 0;

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Left() const { return at <= bytes_.size() ? bytes_.size() - at : 0; }
  void Need(std::size_t n) const {
    if (n > Left()) throw Failure("runs past the stream's end at " + std::to_string(at));
  }
  std::uint8_t U8() {
    Need(1);
    return bytes_[at++];
  }
  std::uint8_t Peek() const {
    Need(1);
    return bytes_[at];
  }
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  std::uint32_t U32() {
    Need(4);
    const std::uint32_t value = bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
                                static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    at += 4;
    return value;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int16_t I16() {
    Need(2);
    const auto value = static_cast<std::int16_t>(bytes_[at] | bytes_[at + 1] << 8);
    at += 2;
    return value;
  }
  float F32() {
    const std::uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::int64_t Compact() {
    const std::uint8_t first = U8();
    return first == 0xFF ? I32() : first;
  }
  std::size_t Count(std::size_t itemSize) {
    const std::int64_t count = Compact();
    if (count < 0 || static_cast<std::uint64_t>(count) * itemSize > Left())
      throw Failure("a count of " + std::to_string(count) + " at " + std::to_string(at));
    return static_cast<std::size_t>(count);
  }
  // Widths 1 to 3 big-endian; 0 for a compact number.
  std::uint32_t Index(int width) {
    if (width == 0) return static_cast<std::uint32_t>(Compact());
    Need(static_cast<std::size_t>(width));
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | bytes_[at++];
    return value;
  }
  void Skip(std::size_t n) {
    Need(n);
    at += n;
  }
  void Expect(std::uint8_t byte, const char* what) {
    if (U8() != byte) throw Failure(std::string("no ") + what + " at " + std::to_string(at - 1));
  }

 private:
  ByteView bytes_;
};

struct Vec {
  double x = 0, y = 0, z = 0;
};

// Columns of the basis, then the translation.
struct Placement {
  std::array<Vec, 4> columns{Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}, Vec{}};
  Vec Apply(Vec p) const {
    const auto& c = columns;
    return {c[0].x * p.x + c[1].x * p.y + c[2].x * p.z + c[3].x,
            c[0].y * p.x + c[1].y * p.y + c[2].y * p.z + c[3].y,
            c[0].z * p.x + c[1].z * p.y + c[2].z * p.z + c[3].z};
  }
  Placement Then(const Placement& inner) const {
    Placement out;
    for (int i = 0; i < 3; ++i) {
      const Vec origin = Apply(Vec{}), tip = Apply(inner.columns[i]);
      out.columns[i] = {tip.x - origin.x, tip.y - origin.y, tip.z - origin.z};
    }
    out.columns[3] = Apply(inner.columns[3]);
    return out;
  }
};

inline int IndexWidth(std::size_t vertices) {
  return vertices > 65535 ? 3 : vertices > 255 ? 2 : 1;
}

class SceneWalker {
 public:
  SceneWalker(ByteView scene, bool compactLengths, LayoutReport& report)
      : in_(scene), compactLengths_(compactLengths), report_(report) {}

  void Walk() {
    const std::uint8_t tag = in_.U8();
    if (tag == kRootNode) {
      in_.Expect(0xFF, "block mark");
      const std::size_t lengthAt = in_.at;
      const auto length = static_cast<std::size_t>(in_.U32());
      const bool toEnd = lengthAt + length == in_.Size();
      Collection({});
      const std::size_t childrenEnd = in_.at;
      const bool scale = in_.Left() == 4 && in_.F32() == 1.0f;
      report_.rootNode = toEnd && scale;
      if (!toEnd || !scale || in_.Left() != 0)
        throw Failure(
            fmt::format("the root node, of length {} at {}, does not end with the "
                        "stream ({}) and the model's scale; its children end at {}",
                        length, lengthAt, in_.Size(), childrenEnd));
      return;
    }
    if (tag != kPlainCollection) throw Failure("the scene starts with no root");
    Collection({});
    report_.plainRoot = true;
    if (in_.Left() != 0)
      throw Failure(std::to_string(in_.Left()) + " bytes follow the root's children");
  }

 private:
  enum Tag : std::uint8_t {
    kInline = 0,
    kReference = 1,
    kPlainCollection = 0x62,
    kCustomRep = 0x64,
    kShortBlock = 0x73,
    kAttributeNode = 0x74,
    kWireRep = 0x78,
    kBody = 0x95,
    kRootNode = 0xA3,
  };

  // Flags, the attributes and their count, the bounding sphere, the id, the layer and a byte.
  void RepHeader() {
    in_.Compact();
    in_.Skip(8 + 2 + 20 + 4 + 2 + 1);
    if (in_.U8() != 0) MaterialReference();
  }

  // A material is stored at its first use; later ones name it by its id.
  void MaterialReference() {
    const bool shared = in_.U8() != 0;
    const std::int64_t id = shared ? in_.Compact() : 0;
    in_.U8();
    if (!shared || materials_.insert(id).second) Material();
  }

  // Three colours and six values; a texture; seven bytes; a triple, the texture's matrix and the
  // way it is inherited.
  void Material() {
    LayoutMaterial material{.ofBody = inBody_};
    for (float& value : material.colours) value = in_.F32();
    bool blank = false;
    if (in_.U8() != 0) {
      in_.U8();
      const std::int64_t key = in_.Compact();
      blank = in_.Compact() == 0;
      if (!blank && textures_.insert(key).second) material.texture = Texture();
    }
    if (!blank) material.textureValue = in_.Compact();
    for (std::uint8_t& byte : material.bytes) byte = in_.U8();
    for (float& value : material.blend) value = in_.F32();
    for (float& value : material.planes) value = in_.F32();
    material.mode = in_.U8();
    report_.materials.push_back(material);
  }

  std::array<std::int64_t, 5> Texture() {
    in_.U8();
    const std::int64_t width = in_.Compact(), height = in_.Compact();
    const std::size_t size = in_.Count(1);
    const std::int64_t format = in_.U8();
    in_.Skip(1 + 2 * 4 + size);
    const std::size_t name = in_.Count(1);
    in_.Skip(name);
    return {width, height, format, static_cast<std::int64_t>(size),
            static_cast<std::int64_t>(name)};
  }

  void Collection(const Placement& placement) {
    RepHeader();
    Placement inner = placement;
    if (in_.U8() == 1) {
      Placement matrix;
      for (Vec& column : matrix.columns) {
        column = {in_.F32(), in_.F32(), in_.F32()};
        in_.F32();
      }
      inner = placement.Then(matrix);
    }
    for (std::int64_t count = in_.Compact(); count > 0; --count) Node(inner);
  }

  void Node(const Placement& placement) {
    if (++depth_ > kDeepest) throw Failure("the scene is nested too deeply");
    std::uint8_t tag = in_.U8();
    if (tag == kInline) tag = in_.U8();
    switch (tag) {
      case kReference: {
        const std::int64_t id = in_.Compact();
        const auto known = shown_.find(id);
        if (known == shown_.end()) {
          const std::size_t first = report_.bodies.size();
          Node(placement);
          shown_[id] = {first, report_.bodies.size()};
        } else {
          // Shown again where it stands now; bodies are placed where they are first read.
          for (std::size_t i = known->second.first; i < known->second.second; ++i)
            report_.bodies.push_back(report_.bodies[i]);
          if (in_.Left() > 0 && in_.Peek() == kInline) in_.U8();
        }
        break;
      }
      case kPlainCollection:
        Collection(placement);
        break;
      case kBody:
        Body(placement);
        break;
      case kCustomRep:
      case kAttributeNode: {
        in_.Expect(0xFF, "block mark");
        const std::size_t lengthAt = in_.at;
        const std::int32_t stated = in_.I32();
        // A custom rep states the complement of a length that takes in one byte more than it
        // holds: the first byte of the next node, or of the root's scale; the last node of a
        // stream has none to take in.
        std::int64_t length = stated;
        if (tag == kCustomRep)
          length =
              lengthAt + ~static_cast<std::int64_t>(stated) == in_.Size() ? ~stated : ~stated - 1;
        if (length < 4 || lengthAt + length > in_.Size())
          throw Failure("a node's length leads outside the stream at " + std::to_string(lengthAt));
        in_.at = lengthAt + static_cast<std::size_t>(length);
        break;
      }
      case kShortBlock: {
        const std::size_t start = in_.at;
        const std::int64_t length = in_.Compact();
        if (length != 0) {
          if (length < 4) throw Failure("a short block's length is too small");
          in_.Skip(static_cast<std::size_t>(length) - 4);
        }
        (void)start;
        break;
      }
      case kWireRep:
        Wire();
        break;
      default:
        throw Failure("a node of tag " + std::to_string(tag) + " at " + std::to_string(in_.at - 1));
    }
    --depth_;
  }

  void Wire() {
    in_.Expect(0xFF, "block mark");
    in_.Skip(4);
    RepHeader();
    in_.Skip(12);
    for (std::size_t edges = in_.Count(14); edges > 0; --edges) {
      ElementId();
      EdgePoints();
      in_.Skip(8);
    }
    const std::size_t points = in_.Count(20);
    for (std::size_t i = 0; i < points; ++i) in_.Skip(6 + 2 + 12);
    if (points > 0) in_.Skip(8);
  }

  void ElementId() {
    in_.I32();
    const std::int16_t extra = in_.I16();
    if (extra > 0) in_.Skip(static_cast<std::size_t>(extra));
  }

  void EdgePoints() {
    const std::size_t count = in_.Count(12);
    in_.U8();
    in_.Skip(12 * count);
  }

  std::vector<Vec> Vertices(std::size_t count, int mode) {
    std::vector<Vec> vertices(count);
    if (mode == 1) {
      for (Vec& v : vertices) v = {in_.F32(), in_.F32(), in_.F32()};
      return vertices;
    }
    if (mode != 0) throw Failure("vertices of mode " + std::to_string(mode));
    // Two bits a vertex: all three new, the last repeated, a new z, or new y and z.
    std::vector<std::uint8_t> codes((count * 2 + 7) / 8);
    for (std::uint8_t& byte : codes) byte = in_.U8();
    in_.Compact();
    Vec last;
    for (std::size_t i = 0; i < count; ++i) {
      const int code = codes[i / 4] >> (i % 4 * 2) & 3;
      if (code == 0) last.x = in_.F32();
      if (code == 0 || code == 3) last.y = in_.F32();
      if (code != 1) last.z = in_.F32();
      vertices[i] = last;
    }
    return vertices;
  }

  void Normals(std::size_t count) {
    if (count == 0) return;
    const std::size_t values = in_.Count(2);
    in_.Skip(2 * values);
    std::size_t derived = 0;
    for (std::size_t i = 0; i < count; i += 2) {
      const std::uint8_t byte = in_.U8();
      derived += (byte & 15) < 6;
      if (i + 1 < count) derived += (byte >> 4) < 6;
    }
    if (2 * derived > values) throw Failure("the normals want more values than they have");
  }

  struct Face {
    std::vector<std::array<std::uint32_t, 3>> triangles;
  };

  // Its triangles, with strips alternating their winding and fans about their first index.
  Face FaceRecord(int width, bool compactLengths) {
    Face face;
    const std::uint8_t flags = in_.U8();
    if ((flags & 0x40) == 0) return face;
    const auto count = [&](int bit) { return flags & bit ? in_.Count(1) : 0; };
    const std::size_t t = count(1), s = count(2), f = count(4);
    const std::int64_t total = in_.Compact();
    if (flags & 8) in_.Skip(12);
    std::vector<std::uint32_t> strips(s), fans(f);
    for (std::uint32_t& n : strips) n = in_.Index(compactLengths ? 0 : width);
    for (std::uint32_t& n : fans) n = in_.Index(compactLengths ? 0 : width);
    std::int64_t sum = 3 * static_cast<std::int64_t>(t);
    for (const auto* runs : {&strips, &fans})
      for (const std::uint32_t n : *runs) sum += n;
    if (sum != total)
      throw Failure("a face states " + std::to_string(total) + " indices of " +
                    std::to_string(sum));
    in_.Need(static_cast<std::size_t>(sum) * static_cast<std::size_t>(std::max(width, 1)));
    for (std::size_t i = 0; i < t; ++i)
      face.triangles.push_back({in_.Index(width), in_.Index(width), in_.Index(width)});
    for (const std::uint32_t n : strips) {
      std::vector<std::uint32_t> run(n);
      for (std::uint32_t& index : run) index = in_.Index(width);
      for (std::size_t i = 2; i < n; ++i)
        face.triangles.push_back(i % 2 == 0 ? std::array{run[i - 2], run[i - 1], run[i]}
                                            : std::array{run[i - 1], run[i - 2], run[i]});
    }
    for (const std::uint32_t n : fans) {
      std::vector<std::uint32_t> run(n);
      for (std::uint32_t& index : run) index = in_.Index(width);
      for (std::size_t i = 2; i < n; ++i) face.triangles.push_back({run[0], run[i - 1], run[i]});
    }
    return face;
  }

  void Body(const Placement& placement) {
    const std::size_t markAt = in_.at;
    in_.Expect(0xFF, "block mark");
    const std::int64_t length = in_.I32();
    if (length <= 0 || markAt + length > in_.Size()) {
      report_.bodyRecords = false;
      throw Failure("a body's record states a length of " + std::to_string(length));
    }
    const std::size_t end = markAt + static_cast<std::size_t>(length);
    inBody_ = true;
    RepHeader();
    inBody_ = false;
    std::vector<Vec> vertices;
    if (in_.U8() == 1) {
      // At least two bits of each vertex's code, and four of each normal's.
      const std::size_t count = in_.Count(0), normals = in_.Count(0);
      if (count / 4 > in_.Left() || normals / 2 > in_.Left())
        throw Failure("more vertices or normals than the stream holds");
      const bool texture = in_.U8() == 1, parameters = in_.U8() == 1, tangents = in_.U8() == 1;
      int mode = count > 0 ? in_.U8() : 0;
      if (texture) {
        if (mode < 1 || mode > 3)
          throw Failure("texture coordinates of dimension " + std::to_string(mode));
        in_.Skip(4 * count * static_cast<std::size_t>(mode));
        mode = in_.U8();
      }
      vertices = Vertices(count, mode);
      Normals(normals);
      in_.Skip(((tangents ? 24 : 0) + (parameters ? 8 : 0)) * count);
    }
    in_.F32();  // The sag.
    const int width = IndexWidth(vertices.size());
    for (std::size_t details = in_.Count(1); details > 0; --details) {
      std::size_t used = vertices.size();
      if (in_.U8() != 1) used = in_.Index(vertices.size() > 255 ? width : 0);
      const int detailWidth = IndexWidth(used);
      FaceRecord(detailWidth, compactLengths_ && detailWidth > 1);
      in_.Skip(4 + 8);
    }
    LayoutBody body;
    const auto colourOf = [&](std::uint32_t data) { return data >> 8; };
    for (int groups = in_.I8(); groups > 0; --groups) {
      const int type = in_.I8(), kind = in_.I8();
      if (type != 1 && type != 2) throw Failure("a group of type " + std::to_string(type));
      const bool edges = (kind >= 0 && kind <= 2) || kind == 8 || kind == 11;
      const bool points = kind >= 3 && kind <= 7;
      const bool faces = kind == 9 || kind == 10;
      const std::size_t count = in_.Count(1);
      std::vector<Face> read;
      for (std::size_t i = 0; i < count; ++i) {
        if (edges) {
          const std::uint8_t form = in_.U8();
          if (form == 2) {
            const std::size_t n = in_.Count(1);
            for (std::size_t k = 0; k < n; ++k) in_.Index(width);
          } else if (form == 3) {
            EdgePoints();
          } else {
            throw Failure("an edge of form " + std::to_string(form));
          }
          ++body.edges;
        } else if (points) {
          in_.Skip(1 + 1 + 1 + 12);
        } else if (faces) {
          in_.U8();
          read.push_back(FaceRecord(width, compactLengths_));
        } else {
          throw Failure("a group of kind " + std::to_string(kind));
        }
      }
      // Faces have attributes of their own; edges and points share one set or have their own.
      const bool shared = !faces && type == 1;
      std::vector<std::uint32_t> colours;
      for (std::size_t i = 0; i < (shared ? 1 : count); ++i) {
        in_.U32();
        colours.push_back(colourOf(in_.U32()));
      }
      for (std::size_t i = 0; i < read.size(); ++i)
        Measure(read[i], vertices, placement, colours[i], body);
    }
    if (in_.at != end) {
      report_.bodyRecords = false;
      throw Failure("a body's record ends " +
                    std::to_string(static_cast<long long>(in_.at) - static_cast<long long>(end)) +
                    " bytes from where its length says");
    }
    in_.Compact();  // Where its ids lie in "SurfacicReps".
    report_.bodies.push_back(body);
  }

  static void Measure(const Face& face, const std::vector<Vec>& vertices,
                      const Placement& placement, std::uint32_t colour, LayoutBody& body) {
    for (const auto& triangle : face.triangles) {
      std::array<Vec, 3> p;
      for (int k = 0; k < 3; ++k) {
        if (triangle[k] >= vertices.size()) throw Failure("a face names a vertex it lacks");
        p[k] = placement.Apply(vertices[triangle[k]]);
        const double xyz[3] = {p[k].x, p[k].y, p[k].z};
        for (int a = 0; a < 3; ++a) {
          body.box[a] = std::min(body.box[a], xyz[a]);
          body.box[a + 3] = std::max(body.box[a + 3], xyz[a]);
        }
      }
      const Vec u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
      const Vec v{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
      const Vec n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
      const double area = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 2;
      body.area += area;
      body.areaByColour[colour] += area;
      body.volume += (p[0].x * n.x + p[0].y * n.y + p[0].z * n.z) / 6;
      ++body.triangles;
    }
  }

  static constexpr int kDeepest = 64;
  Cursor in_;
  bool compactLengths_;
  LayoutReport& report_;
  int depth_ = 0;
  std::map<std::int64_t, std::pair<std::size_t, std::size_t>> shown_;
  std::set<std::int64_t> materials_, textures_;
  bool inBody_ = false;
};

inline std::uint32_t BigWord(ByteView bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return std::uint32_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

}  // namespace layout

// `document` is a .cgr document: a part's "CATCGRCont" or a .cgr file.
inline LayoutReport ReadCgrLayout(ByteView document) {
  LayoutReport report;
  constexpr std::size_t kRevisionAt = 0x3B, kClosingAt = 8;
  // The closing block's head, before its first entry, and the root entry's word within it.
  constexpr std::size_t kFirstEntry = 162, kEntryWordAt = 36;
  report.headerByte = document.size() > kRevisionAt && document[kRevisionAt] == 2;
  report.rootEntryWord =
      layout::BigWord(document, layout::BigWord(document, kClosingAt) + kFirstEntry + kEntryWordAt);
  v5::C5File file;
  if (file.Open(Bytes(document.begin(), document.end())) < 0 || file.GetStreams().empty()) {
    report.error = "not a container";
    return report;
  }
  const auto& rows = file.GetStreams();
  report.rootName = rows.front().name;
  // The scene and the stamp are the "MainDataStream"s under "SceneGraph" and "Describe".
  const auto after = [&](std::string_view storage) -> const v5::C5FileDirectoryRow* {
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
      if (rows[i].name == storage && rows[i + 1].name == "MainDataStream") return &rows[i + 1];
    return nullptr;
  };
  const Bytes describe = file.ReadStream(after("Describe"));
  if (describe.size() >= 4)
    report.stamp = describe[0] | describe[1] << 8 | describe[2] << 16 |
                   static_cast<std::uint32_t>(describe[3]) << 24;
  report.currentLayout = report.stamp >= layout::kFirstCurrentStamp;
  if (!report.currentLayout) return report;
  const Bytes scene = file.ReadStream(after("SceneGraph"));
  try {
    layout::SceneWalker(scene, report.stamp >= layout::kFirstCompactStamp, report).Walk();
  } catch (const layout::Failure& failure) {
    report.error = failure.what();
  }
  return report;
}

}  // namespace quilmora::test
