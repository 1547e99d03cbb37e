// container.cpp: the file around the scene graph: the header, the small container streams in the
// order they are written, and the closing block whose directory finds them.
#include <stdexcept>

#include "writer-v5/cgr/container_records.h"
#include "writer-v5/cgr/scene_graph.h"
#include "writer-v5/cgr/tolerancing.h"

namespace quilmora::writer {
namespace {

using cgr::CgrBytes;

constexpr std::size_t kFlatPageSize = 4096, kFlatLeastSize = 8192;
// The word after each entry's identifiers; the root storage's marks whose document it is, as in
// every real part's display mesh (0x80000012) and in real .cgr files (0x80000011).
constexpr std::uint32_t kEntryWord = 0x11, kPartMeshRootWord = 0x80000012,
                        kCgrFileRootWord = 0x80000011;
// The closing block without the root storage's name, which is stored twice in UTF-16 with its end.
constexpr std::size_t kClosingBlockBase = 2424, kSurfacicEntriesSize = 212;

using cgr::BigBytes, cgr::StorageDirectory, cgr::StreamHeader;

Bytes HexBytes(std::string_view digits) { return CgrBytes().Hex(digits).Release(); }

// The record takes 63 bytes from release index 8 on and 59 before. The 24 zero bytes in the middle
// are common to both; the fixed bytes on either side differ.
Bytes HeaderData(CgrRelease release) {
  CgrBytes record;
  if (release.HasLongHeaderData()) {
    record.Hex("FF3E000000C0157D450001CDCC4C3E0000803F010AD7A33C000101000000");
    record.Fill(24);
    record.Hex("FF0000000000000000");
  } else {
    record.Hex("FF3A000000C0157D450001CDCC4C3E0000803F010AD7A33C000001000000");
    record.Fill(24);
    record.Hex("FF00000000");
  }
  return record.Release();
}

// Opens with the release's stamp, 1101430 at index 4 and 1101910 from index 9 on. Index 2 takes a
// fixed record in Write instead.
Bytes DescribeData(CgrRelease release) {
  CgrBytes record;
  record.U32(release.Stamp());
  record.Hex("3600000007000000B1010B0108024F");
  return record.Release();
}

// One stream of the directory: what its entry says, and its bytes, in pieces.
struct Stream {
  // The stream's place in the directory, not in the file: the bytes lie in the order in which
  // Write adds the streams.
  int entry;
  std::vector<Bytes> pieces;
};

// `a` opens both copies of the fixed part, `c` follows the entry's id, and `b` is the entry's last
// word. `name` is a view, so its text has to live until the closing block is written.
struct Entry {
  std::uint32_t a, b, c;
  std::u16string_view name;
  bool laterIdentifier = false;
};

// An entry takes 188 bytes and two for each character of its name, since the fixed part of 72
// bytes is written twice, before and after the name. "SurfacicReps" with its 12 characters gives
// 212, which is kSurfacicEntriesSize; a change to the layout here has to be carried into the
// closing block's constants.
void WriteEntry(BigBytes& out, int index, const Entry& entry, std::uint32_t offset,
                std::uint32_t size, bool early, bool ofPart) {
  const std::string_view id = early                   ? "F1859A0001C7145C"
                              : entry.laterIdentifier ? "20C9A6A001C95928"
                                                      : "D5403CE001C712A1";
  CgrBytes identifier;
  // Entry 0 has its identifier once and then 16 zero bytes, the others have it three times; both
  // come to 24 bytes.
  for (int i = 0; i < 3; ++i) index == 0 && i > 0 ? identifier.Fill(8) : void(identifier.Hex(id));
  const auto fixed = [&] {
    out.U32(entry.a);
    out.U32(size);
    out.U32(0);
    out.Raw(identifier.View());
    out.U32(index != 0 ? kEntryWord : ofPart ? kPartMeshRootWord : kCgrFileRootWord);
    out.Fill(32);
  };
  fixed();
  out.U32(static_cast<std::uint32_t>(2 * entry.name.size() + 2));
  out.Name(entry.name);
  out.U32(106);
  // The id by which the storage directories name this entry: entry 8, a "SceneGraph", is 10 there.
  out.U32(static_cast<std::uint32_t>(index + 2));
  out.U16(static_cast<std::uint16_t>(entry.c));
  fixed();
  for (const std::uint32_t value : {1u, offset, size, size, 0u, 0u, entry.b}) out.U32(value);
}

// Write builds the scene graph, lists the streams in file order, and has Assemble place them and
// write the closing block. The document and the sphere are held by reference, so they must outlive
// the writer. Write fills tolerancingEntries_ and moves its sources away, so one writer serves for
// one file.
class ContainerWriter {
 public:
  // The bodies of a document that is `spent` go as they are written; `bodies`, where given, are
  // written in place of the document's.
  ContainerWriter(const CgrDocument& document, const std::optional<BoundingSphere>& sphere,
                  CgrDocument* spent = nullptr, const BodySource* bodies = nullptr)
      : document_(document),
        spent_(spent),
        bodies_(bodies),
        sphere_(sphere),
        release_{document.release},
        rootName_(document.rootName.begin(), document.rootName.end()) {}

  // The file in pieces, which a large part's mesh is not copied into one.
  std::vector<Bytes> Write() {
    // A scene comes before any list of bodies. Once a spent document is handed over, document_
    // still names the same object, and its release, flags, tolerancing and root name are read
    // again below: giving up the bodies must leave those in place.
    cgr::SceneGraph scene = document_.scene ? cgr::WriteRepScene(document_, sphere_)
                            : bodies_       ? cgr::WriteBodyListScene(document_, *bodies_, sphere_)
                            : spent_        ? cgr::WriteBodyListScene(std::move(*spent_), sphere_)
                                            : cgr::WriteBodyListScene(document_, sphere_);
    if (release_.IsFlat()) {
      std::vector<Bytes> pieces;
      pieces.push_back(Flat(scene));
      return pieces;
    }
    const bool surfacic = SurfacicReps();
    std::vector<Stream> streams;
    // The order of these calls is the order of the bytes in the file. Every entry from 0 up to the
    // number of streams needs one call, because Assemble uses the entry number as an index into
    // arrays of that length.
    const auto add = [&](int entry, Bytes bytes) {
      streams.emplace_back(entry).pieces.push_back(std::move(bytes));
    };
    // All the pieces form one stream under one entry. They are moved out of the scene, so this can
    // be called once.
    const auto addNodes = [&](int entry) {
      add(entry, std::move(scene.nodes));
      for (Bytes& piece : scene.moreNodes) streams.back().pieces.push_back(std::move(piece));
    };
    // Five streams, with ids again the entry plus 2: "SceneGraph" is entry 1 and id 3, "MAIN" is
    // entry 4 and id 6. The root directory, entry 0, is last in the file.
    if (release_.HasEarlyContainer()) {
      addNodes(1);
      add(2, EarlyHeader());
      add(3, HexBytes("0100000000B8CD10003600000007000000B1010B0108024F"));
      add(4, HexBytes("0101000000"));
      add(0, StorageDirectory(2, {{u"MAIN", 6, false},
                                  {u"Describe", 5, false},
                                  {u"Header", 4, false},
                                  {u"SceneGraph", 3, false}}));
    } else {
      const Bytes describe = Describe(), header = Header(), graph = SceneGraphStorage(surfacic);
      // Both branches write the same fixed entries in a different order; the ids in the
      // directories stay the same, because they follow the entry and not the offset.
      // "SurfacicReps" and tolerancing need release index 4, so the first branch has neither.
      if (release_.HasSceneStreamsFirst()) {
        add(9, StreamHeader(release_, 0));
        addNodes(10);
        add(8, graph);
        add(6, StreamHeader(release_, 0));
        add(7, HeaderData(release_));
        add(5, header);
        add(3, StreamHeader(release_, 0));
        add(4, DescribeData(release_));
        add(2, describe);
      } else {
        add(3, StreamHeader(release_, 0));
        add(4, DescribeData(release_));
        add(2, describe);
        add(6, StreamHeader(release_, 0));
        add(7, HeaderData(release_));
        add(5, header);
        add(9, StreamHeader(release_, 0));
        // These streams lie before the scene's nodes, though their entry numbers come after all
        // the fixed ones.
        if (HasTolerancing(document_)) AddTolerancing(streams, surfacic);
        addNodes(10);
        if (surfacic) add(11, std::move(scene.surfacicReps));
        add(8, graph);
      }
      add(1, StreamHeader(release_, 1));
      // "Applicative Containers" is the first of the tolerancing entries: id 14 when
      // "SurfacicReps" takes entry 11, otherwise 13.
      if (HasTolerancing(document_))
        add(0, StorageDirectory(
                   2, {{u"Applicative Containers", FirstTolerancingEntry(surfacic) + 2, true},
                       {u"SceneGraph", 10, true},
                       {u"Header", 7, true},
                       {u"Describe", 4, true},
                       {u"MAIN", 3, false}}));
      else
        add(0, StorageDirectory(2, {{u"SceneGraph", 10, true},
                                    {u"Header", 7, true},
                                    {u"Describe", 4, true},
                                    {u"MAIN", 3, false}}));
    }
    return Assemble(streams, surfacic);
  }

 private:
  // Their entries follow the fixed ones; each id is its entry's index plus 2, as readers take it.
  static std::uint32_t FirstTolerancingEntry(bool surfacic) { return surfacic ? 12 : 11; }

  // The streams are told the id of their first entry and the size of the closing block, which is
  // worked out beforehand because the block is written last. The descriptions are kept in stream
  // order, so that EntryOf finds entry `first` + i at position i.
  void AddTolerancing(std::vector<Stream>& streams, bool surfacic) {
    const std::uint32_t first = FirstTolerancingEntry(surfacic);
    int entry = static_cast<int>(first);
    for (cgr::TolerancingStream& stream :
         cgr::TolerancingStreams(*document_.tolerancing, release_, first + 2,
                                 static_cast<std::uint32_t>(CgrClosingBlockSize(document_)))) {
      tolerancingEntries_.push_back(
          {stream.a, stream.b, stream.c, stream.name, stream.laterIdentifier});
      streams.emplace_back(entry++).pieces.push_back(std::move(stream.bytes));
    }
  }

  // Adding a body sets the flag at any release, so the release has to be asked as well.
  bool SurfacicReps() const { return document_.surfacicReps && release_.HasSurfacicReps(); }

  static Bytes EarlyHeader() {
    CgrBytes record;
    record.Hex("0100000000FF38000000EE9B6E450001CDCC4C3E0000803F010AD7A33C000101000000");
    record.Fill(9);
    record.Floats(std::array{10.0f, 20.0f, 30.0f});
    record.Hex("00FF00000000");
    return record.Release();
  }

  // The first number is the storage's own id, from entry 2; its children 5 and 6 are entries 3 and
  // 4, the stream header and the data. Header and SceneGraphStorage follow the same rule.
  static Bytes Describe() {
    return StorageDirectory(4, {{u"MainDataStream", 6, false}, {u"Describe", 5, false}});
  }
  static Bytes Header() {
    return StorageDirectory(7, {{u"MainDataStream", 9, false}, {u"Header", 8, false}});
  }
  // The directory may name id 13 only when Write adds entry 11, so both go by the same `surfacic`.
  static Bytes SceneGraphStorage(bool surfacic) {
    if (surfacic)
      return StorageDirectory(10, {{u"SurfacicReps", 13, false},
                                   {u"MainDataStream", 12, false},
                                   {u"SceneGraph", 11, false}});
    return StorageDirectory(10, {{u"MainDataStream", 12, false}, {u"SceneGraph", 11, false}});
  }

  // Before the container, a header of 152 bytes, the scene graph, and padding to whole pages.
  Bytes Flat(const cgr::SceneGraph& scene) const {
    CgrBytes out;
    // The byte order, at the offset where readers look for it.
    out.Fill(7);
    out.U8(1);
    // The version word goes at offset 101. With it, the 35 fixed bytes and the 12 zero bytes, the
    // scene graph begins at 152.
    out.Fill(101 - out.Size());
    out.U32(release_.FlatVersion());
    out.Hex("3600000007000000B1010B0108024FFF310000006E88784200FFFFFFFFFF0000000001");
    out.Fill(12);
    out.Raw(scene.nodes);
    for (const Bytes& piece : scene.moreNodes) out.Raw(piece);
    // A file of 3000 bytes is filled up to 8192, one of exactly 8192 stays as it is, and one of
    // 8193 grows to 12288.
    std::size_t size = kFlatLeastSize;
    while (size < out.Size()) size += kFlatPageSize;
    out.Fill(size - out.Size());
    return out.Release();
  }

  std::vector<Bytes> Assemble(std::vector<Stream>& streams, bool surfacic) const {
    const bool early = release_.HasEarlyContainer();
    const std::size_t closing = CgrClosingBlockSize(document_);
    constexpr std::size_t kHeaderSize = 64;
    // The first place is kept for the header, which states the total size and so can be written
    // only after the streams have been measured.
    std::vector<Bytes> pieces(1);
    std::size_t size = kHeaderSize;
    std::vector<std::uint32_t> offsets(streams.size()), sizes(streams.size());
    for (Stream& stream : streams) {
      // Filed by entry number, since the streams come in file order and the directory below is
      // written in entry order.
      offsets[stream.entry] = static_cast<std::uint32_t>(size);
      std::size_t streamSize = 0;
      for (Bytes& piece : stream.pieces) {
        streamSize += piece.size();
        pieces.push_back(std::move(piece));
      }
      sizes[stream.entry] = static_cast<std::uint32_t>(streamSize);
      size += streamSize;
    }
    const auto total = static_cast<std::uint32_t>(size);
    BigBytes header;
    header.Text("V5_CFV2");
    header.U8(0);
    header.U32(total);  // The offset of the closing block.
    header.U32(static_cast<std::uint32_t>(closing));
    header.Fill(8, 0xFF);
    header.Fill(36);
    header.Raw({0x5F, 0x0D, 0x0A, 0x00});
    // The offsets were counted from 64 before the header existed, so any other size would shift
    // every stream away from its entry. The parts add up to 7 + 1 + 4 + 4 + 8 + 36 + 4.
    if (header.Size() != kHeaderSize) throw std::logic_error("the header has the wrong size");
    pieces.front() = header.Release();
    BigBytes block;
    block.Text("CATIA_V5 CB0001");
    // The number of entries, then one more than that: 12 and 13 with "SurfacicReps" and no
    // tolerancing.
    const auto n = static_cast<std::uint16_t>(streams.size());
    for (const std::uint16_t value : {std::uint16_t{78}, std::uint16_t{1000}, std::uint16_t{64},
                                      std::uint16_t{12}, n, static_cast<std::uint16_t>(n + 1)})
      block.U16(value);
    block.U32(total - (early ? 196 : surfacic ? 500 : 460));
    block.U32(static_cast<std::uint32_t>(total + closing));
    block.Fill(29);
    block.U32(86);
    block.U32(1);
    block.Fill(90);
    for (int index = 0; index < static_cast<int>(streams.size()); ++index)
      WriteEntry(block, index, EntryOf(index, surfacic), offsets[index], sizes[index], early,
                 document_.ofPart);
    block.Text("CB__END");
    block.U8(0);
    // The fill comes after the end mark. At release index 3 with a root name of 33 characters,
    // 2492 bytes are used and 1604 zero bytes bring the block to 4096.
    if (release_.FixedClosingBlockSize() > 0) block.Fill(closing - block.Size());
    // The header, and the entry of the scene's last stream, already carry the size that was worked
    // out, so the block has to match it to the byte.
    if (block.Size() != closing) throw std::logic_error("the closing block has the wrong size");
    pieces.push_back(block.Release());
    return pieces;
  }

  // The rows stand in the order of the entry numbers that Write uses, so a new stream needs its
  // row at the same position. Without "SurfacicReps" the tolerancing entries start at 11, and the
  // table's last row is not reached.
  Entry EntryOf(int index, bool surfacic) const {
    const auto first = static_cast<int>(FirstTolerancingEntry(surfacic));
    if (release_.HasEarlyContainer()) {
      static constexpr Entry kEarly[] = {{1, 2, 1, u""},
                                         {2, 2, 2, u"SceneGraph"},
                                         {2, 2, 2, u"Header"},
                                         {2, 2, 2, u"Describe"},
                                         {2, 1218, 2, u"MAIN"}};
      Entry entry = kEarly[index];
      if (index == 0) entry.name = rootName_;
      return entry;
    }
    if (index >= first) return tolerancingEntries_.at(index - first);
    static constexpr Entry kLater[] = {{1, 2, 1, u""},
                                       {2, 2, 2, u"MAIN"},
                                       {1, 4, 1, u"Describe"},
                                       {2, 4, 2, u"Describe"},
                                       {2, 2, 2, u"MainDataStream"},
                                       {1, 7, 1, u"Header"},
                                       {2, 7, 2, u"Header"},
                                       {2, 2, 2, u"MainDataStream"},
                                       {1, 10, 1, u"SceneGraph"},
                                       {2, 10, 2, u"SceneGraph"},
                                       {2, 10, 2, u"MainDataStream"},
                                       {2, 0, 2, u"SurfacicReps"}};
    Entry entry = kLater[index];
    if (index == 0) entry.name = rootName_;
    // The scene's last stream states the size of the closing block, as in real files.
    if (index == (surfacic ? 11 : 10))
      entry.b = static_cast<std::uint32_t>(CgrClosingBlockSize(document_));
    return entry;
  }

  const CgrDocument& document_;
  CgrDocument* spent_;
  const BodySource* bodies_;
  const std::optional<BoundingSphere>& sphere_;
  CgrRelease release_;
  // Kept as a member because entry 0 holds a view into it while the closing block is written. Each
  // character of the name is widened by itself.
  std::u16string rootName_;
  std::vector<Entry> tolerancingEntries_;
};

}  // namespace

// Worked out without writing anything, because the size is needed before the block exists. It has
// to agree with what Assemble and WriteEntry write.
std::size_t CgrClosingBlockSize(const CgrDocument& document) {
  const CgrRelease release{document.release};
  if (release.IsFlat()) return 0;
  if (const std::size_t fixed = release.FixedClosingBlockSize(); fixed > 0) return fixed;
  const std::size_t annotations =
      HasTolerancing(document) ? cgr::TolerancingDirectorySize(release) : 0;
  // Release index 4 or later is certain here, so the flag alone decides on "SurfacicReps". A root
  // name of 33 characters adds 68 bytes, its end included: 2424 + 68 = 2492, or 2704 with
  // "SurfacicReps".
  return kClosingBlockBase + 2 * (document.rootName.size() + 1) +
         (document.surfacicReps ? kSurfacicEntriesSize : 0) + annotations;
}

// Tolerancing that a document holds at an earlier release is left out without an error.
bool HasTolerancing(const CgrDocument& document) {
  return document.tolerancing.has_value() && CgrRelease{document.release}.HasTolerancing();
}

namespace {

void CheckCgr(const CgrDocument& document) {
  if (!IsCgrReleaseIndex(document.release))
    throw std::invalid_argument("there is no such release index of a .cgr document");
  if (document.rootName.empty())
    throw std::invalid_argument("a .cgr document needs the name of its root storage");
}

}  // namespace

// The check comes before anything is moved, so a document refused by it is still whole for the
// caller.
std::vector<Bytes> WriteCgrPieces(CgrDocument&& document,
                                  const std::optional<BoundingSphere>& sphere) {
  CheckCgr(document);
  return ContainerWriter(document, sphere, &document).Write();
}

// `bodies` is used during this call and not kept. If the document has a scene, that is written and
// `bodies` is not read.
std::vector<Bytes> WriteCgrPieces(const CgrDocument& document, const BodySource& bodies,
                                  const std::optional<BoundingSphere>& sphere) {
  CheckCgr(document);
  return ContainerWriter(document, sphere, nullptr, &bodies).Write();
}

// Leaves the document unchanged, and joins the pieces into one block of memory, which the other
// two forms avoid.
Bytes WriteCgr(const CgrDocument& document, const std::optional<BoundingSphere>& sphere) {
  CheckCgr(document);
  return Joined(ContainerWriter(document, sphere).Write());
}

}  // namespace quilmora::writer
