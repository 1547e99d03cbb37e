// cgr.cpp: finds the scene graph in each release's layout, and has it read.
#include "model-v5/cgr/cgr.h"

#include "model-v5/cgr/scene_reader.h"
#include "model-v5/container/directory.h"
#include "model-v5/container/index.h"

namespace quilmora::v5 {
namespace {

// The streams of a display mesh, which is a V5 file of its own. Row 0 is the storage "MAIN".
// A stream that lies in one run is a view of the mesh's bytes.
class CgrBlocks {
 public:
  // Keeps a reference to `file`, so the container must outlive this object and hold its bytes
  // until the last lookup.
  explicit CgrBlocks(const C5StreamBytes& file) : file_(file) {
    if (C5FileReadDirectory(file_.View(), directory_) < 0)
      throw CC5CgrException("Corrupted cgr block");
  }

  // Walks down from row 0, one name per level. A child's number is its row plus 2, so number 5
  // leads to row 3. A number below 2 wraps round to a huge row, for which Read gives an empty
  // stream, as for any row outside the directory.
  C5StreamBytes AtPath(std::initializer_list<std::string_view> names) const {
    std::size_t row = 0;
    for (const std::string_view name : names) {
      const auto table = ChildrenOf(Read(row));
      const auto child = std::ranges::find(table, name, &C5NameEntry::name);
      if (child == table.end()) return {};
      row = std::size_t{child->number} - 2;
    }
    return Read(row);
  }

  // The last row that names `text` wins. Row 0 can be last only as the sole match, and then
  // nothing counts as found, since it is the root storage.
  C5StreamBytes FindBlockByName(std::string_view text) const {
    const std::vector<std::size_t> rows = RowsNaming(text);
    return rows.empty() || rows.back() == 0 ? C5StreamBytes() : Read(rows.back());
  }

  C5StreamBytes FindThirdBlockByName(std::string_view text) const {
    const std::vector<std::size_t> rows = RowsNaming(text);
    return rows.size() < 3 ? C5StreamBytes() : Read(rows[2]);
  }

 private:
  // A storage's block begins with its own length; one that does not holds no children.
  static std::vector<C5NameEntry> ChildrenOf(const C5StreamBytes& block) {
    const ByteView bytes = block.View();
    if (bytes.size() < 4) return {};
    // The length is big-endian whatever order the mesh data uses: 00 00 01 2C claims a block of
    // 300 bytes and fits no other size.
    const std::uint32_t stated = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                 std::uint32_t{bytes[2]} << 8 | bytes[3];
    if (stated != bytes.size()) return {};
    return C5FileReadNameTable(bytes).value_or(std::vector<C5NameEntry>());
  }

  std::vector<std::size_t> RowsNaming(std::string_view text) const {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < directory_.rows.size(); ++row)
      if (directory_.rows[row].name.find(text) != std::string::npos) rows.push_back(row);
    return rows;
  }

  C5StreamBytes Read(std::size_t row) const {
    if (row >= directory_.rows.size()) return {};
    const ByteView file = file_.View();
    // A stream in one run is shared with the container; a scattered one is gathered into `data`,
    // which the result then owns. An unusable one comes back empty.
    if (const auto run = C5FileStreamRun(file.size(), directory_.rows[row]))
      return file_.Part(file.subspan(run->offset, run->length));
    Bytes data;
    if (!IsUsable(C5FileReadStream(file, directory_.rows[row], data))) return {};
    return C5StreamBytes(std::move(data));
  }

  const C5StreamBytes& file_;
  C5FileDirectory directory_;
};

C5StreamBytes FindDescribe(const CgrBlocks& blocks, const CgrSource& source) {
  if (!source.mainLayout) return blocks.FindBlockByName("Describe");
  return CgrLayoutFor(source.release).hasStreamsAtRoot ? blocks.AtPath({"Describe"})
                                                       : blocks.AtPath({"Describe", "Describe"});
}

C5StreamBytes FindSceneGraph(const CgrBlocks& blocks, const CgrSource& source) {
  const CgrLayout layout = CgrLayoutFor(source.release);
  if (layout.hasStreamsAtRoot)
    return source.mainLayout ? blocks.AtPath({"SceneGraph"}) : blocks.FindBlockByName("SceneGraph");
  if (source.mainLayout) return blocks.AtPath({"SceneGraph", "MainDataStream"});
  return layout.hasSceneInFirstData ? blocks.FindBlockByName("MainDataStream")
                                    : blocks.FindThirdBlockByName("MainDataStream");
}

}  // namespace

CC5Cgr::CC5Cgr(C5StreamBytes bytes, const CgrSource& source)
    : bytes_(std::move(bytes)), source_(source) {
  // Both kinds of damage end up as text, so the steps below still run on the reps read so far.
  try {
    CgrLayoutFor(source_.release).isFlat ? ReadFlatDocument() : ReadContainerDocument();
  } catch (const FormatError& error) {
    error_ = std::string("Offset Exceeded Length (") + error.what() + ")";
  } catch (const CC5CgrException& error) {
    error_ = error.what();
  }
  if (source_.annotations && !CgrLayoutFor(source_.release).isFlat)
    tolerancing_ = ReadCgrTolerancing(bytes_.View(), source_.release, source_.order);
  // Has to come before BuildBodies, so that the bodies are placed from reps already stripped.
  if (!source_.meshGeometry) DropMeshGeometry();
  if (scene_.root != nullptr) placed_ = BuildBodies(*scene_.root);
  if (!placed_.complete && error_.empty()) error_ = "The scene graph contains itself";

  // The scan borrows bytes_, so the two must live together. Without a scan nothing reads the
  // container after this point, and it is released.
  if (NeedsColourScan()) {
    scan_.emplace(bytes_.View(), source.order);
  } else {
    bytes_ = C5StreamBytes();
  }
}

bool CC5Cgr::NeedsColourScan() const {
  return !source_.standalone && !CgrLayoutFor(source_.release).hasFaceColoursInScene;
}

// Has to cover each use the constructor makes of a container's bytes after the scene is read. If a
// use is added there without a case here, ReadContainerDocument will already have emptied them.
bool CC5Cgr::NeedsContainerAfterScene() const {
  return NeedsColourScan() || (source_.annotations && !CgrLayoutFor(source_.release).isFlat);
}

void CC5Cgr::DropMeshGeometry() {
  for (CC5Rep& rep : scene_.reps) DropGeometry(rep.body);
}

// Before release 12 the scene graph follows a header, whose version word says how long it is.
void CC5Cgr::ReadFlatDocument() {
  constexpr std::size_t kVersionOffset = 101;
  constexpr std::size_t kShortHeader = 120, kLongHeader = 170;
  const CgrLayout layout = CgrLayoutFor(source_.release);
  // Releases below 9 are left unread, but for a standalone release 7 file.
  if (!layout.isReadableFlat && !(layout.isRelease7 && source_.standalone)) return;

  CC5CgrStream in(bytes_.View(), source_.order, &bytes_);
  in.Raw(kVersionOffset);
  const std::uint32_t version = in.U32();
  const std::uint32_t variant = version & 255;
  // A flat document has no "Describe" stream, and version 0 gives hasCompactLengths false and
  // hasByteAfterBounds true.
  CgrTraits traits = CgrTraitsFor(source_.release, 0);
  std::size_t start = kLongHeader;
  if (layout.isRelease7) {
    // Accepts 1000000 to 1099999. After any other word GetVersion reports 0, and as release 0 is
    // flat too, the constructor still skips the annotations.
    if (version / 100000 != 10) {
      source_.release = 0;
      return;
    }
    in.SetPosition(kShortHeader);
    return ReadRelease7SceneGraph(in, scene_);
  }
  if (layout.hasHeaderVariants) {
    traits.headersShareAByte = variant == 120;
    start = traits.headersShareAByte ? kShortHeader : kLongHeader - 1;
  } else if (layout.hasIdVariants) {
    traits.hasIds = variant != 56;
    traits.endsAfterFirstEdges = (in.U32() & 255) == 0 && source_.standalone;
    // Variant 56 starts at 120, variants 230 and 250 at 170, and the rest at the first byte.
    start = !traits.hasIds ? kShortHeader : variant == 250 || variant == 230 ? kLongHeader : 0;
  }
  in.SetPosition(static_cast<std::int64_t>(start));
  SceneReader(in, traits, scene_, this, source_.standalone, source_.meshGeometry).ReadSceneGraph();
}

void CC5Cgr::ReadContainerDocument() {
  const CgrBlocks blocks(bytes_);
  const C5StreamBytes describe = FindDescribe(blocks, source_);
  const C5StreamBytes graph = FindSceneGraph(blocks, source_);
  if (describe.View().size() < 5 || graph.IsEmpty())
    throw CC5CgrException("Error while processing colors");
  // Looked up while bytes_ is still full, because `blocks` only refers to it. Unlike the other two
  // streams, this one may be missing.
  const C5StreamBytes elements = blocks.FindBlockByName("SurfacicReps");
  // The streams keep what they need of the container, which goes before the scene is read
  // unless the annotations or the colour scan read it afterwards.
  if (!NeedsContainerAfterScene()) bytes_ = C5StreamBytes();

  ByteCursor header(describe.View());
  // This order goes for the scene streams only; the annotations and the colour scan use
  // source_.order as the caller gave it.
  const ByteOrder order = header.U8() == 0 ? ByteOrder::kBig : ByteOrder::kLittle;
  header.SetOrder(order);
  CC5CgrStream in(graph.View(), order, &graph);
  // The byte after the order byte begins the version, and in little order it is the low byte.
  // 51200 is C800 in hex, so its low byte is 0 and the scene starts at 5; 51201 starts it at 9.
  if (CgrLayoutFor(source_.release).hasStreamsAtRoot)
    in.SetPosition(order == ByteOrder::kLittle && header.Peek() != 0 ? 9 : 5);

  SceneReader reader(in, CgrTraitsFor(source_.release, header.I32()), scene_, this,
                     source_.standalone, source_.meshGeometry);
  reader.ReadSceneGraph();
  if (!elements.IsEmpty()) reader.ReadSurfacicReps(CC5CgrStream(elements.View(), order, &elements));
}

std::optional<CC5BoundingSphere> CC5Cgr::GetBoundingSphere() const {
  return scene_.root != nullptr ? std::optional(scene_.root->sphere) : std::nullopt;
}

// Corners are placed before they are added, so the box is tight in the placed frame. Without
// triangles it stays as constructed.
Box3 CC5Cgr::GetBox(const Transform& placement) const {
  Box3 box;
  for (const CC5BodyTess& body : placed_.bodies)
    for (const CC5FaceTess& face : body.GetFaces())
      for (const auto& triangle : body.GetTriangles(face))
        for (const Vec3& corner : triangle) box.Add(placement.Point(corner));
  return box;
}

void CC5Cgr::IndexPartFaces(const CC5ColourScan::Ids& solidFaces,
                            const CC5ColourScan::Ids& skinFaces) {
  if (scan_) scan_->IndexPartFaces(solidFaces, skinFaces);
}

// all_of also holds for no bytes at all, so an empty container gives null like a zeroed one.
// Damage met while reading gives an object with an error text instead.
std::unique_ptr<CC5Cgr> C5ReadCgrContainer(C5StreamBytes bytes, const CgrSource& source) {
  if (std::ranges::all_of(bytes.View(), [](std::uint8_t byte) { return byte == 0; }))
    return nullptr;
  return std::make_unique<CC5Cgr>(std::move(bytes), source);
}

}  // namespace quilmora::v5
