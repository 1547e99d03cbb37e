// file_test.cpp: containers are found, joined and dispatched, and damage gives a status.
#include "model-v5/container/file.h"

#include <gtest/gtest.h>

#include "common/byte_cursor.h"
#include "common/byte_writer.h"
#include "common/text.h"
#include "model-v5/container/directory.h"
#include "model-v5/container/dispatch.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/streams/buffers.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/throw_count.h"

namespace quilmora::v5 {
namespace {

// Builds small documents in memory and checks how C5File opens them, finds their containers and
// hands over their bytes. IndexStreams turns a list of containers into the three index streams, a
// test appends the streams that hold container bytes, and BuildFile lays all of them out with a
// header and a directory. Other builders make property bodies and records for the document
// property readers. Many tests then change a size, a count or a byte and check the status, the
// error text or the listed problems. The last test opens the corpus documents.
struct Stream {
  std::string name;
  std::string bytes;
  bool split = false;               // Into two extents that are listed last first.
  // This changes the size in the directory entry alone. The extents keep their real lengths, so a
  // smaller value makes a stream whose extents run past it.
  std::optional<std::size_t> size;  // Else the size of the bytes.
  std::size_t emptyExtents = 0;     // Listed before the others.
  std::uint32_t nameWord = 0;       // Above 86, an empty stream still lists an extent.
};

struct Container {
  std::string name;
  // When this is empty, the bytes come from a stream named "Cont_" and the container's identifier,
  // which the test has to add itself.
  std::string inlineBytes;
};

void PutField(ByteWriter& data, int id, std::string value) {
  // Values are padded with zeros to whole units of eight bytes. "CATPrtCont" has 10 bytes and
  // becomes 16; its length word is then 16 / 8 + 1 = 3, as the field's own eight-byte head counts
  // too. An empty value gives the length 1.
  value.resize((value.size() + 7) / 8 * 8);
  data.U16(0);
  data.U16(id);
  data.U32(value.size() / 8 + 1);
  data.Text(value);
}

// Container i has the identifier "0_0_0_i".
std::vector<Stream> IndexStreams(const std::vector<Container>& containers, ByteOrder order) {
  ByteWriter gesToler(order), indexe(order), data(order);
  for (char number = 0; const Container& container : containers) {
    for (const int word : {5, 0, kContainerRowKind}) indexe.U16(word);
    indexe.Fill(14);
    // Taken before the record is written, so it gives the record's start, in units of eight bytes
    // counted from 1. The first record gets 1. With "CATPrtCont" and eight inline bytes that
    // record takes 16 + 24 + 24 + 16 = 80 bytes, so the second gets 11. This needs every record to
    // be a whole number of units, which the padding in PutField ensures.
    indexe.U32(data.Size() / 8 + 1);
    indexe.Fill(16);
    data.Fill(10);
    data.U16(3);
    data.Fill(4);
    PutField(data, data_field::kName, container.name);
    // The identifier is 16 bytes of which just the last one counts up. It is written as bytes, so
    // it is the same in both byte orders.
    PutField(data, data_field::kIdentifier, std::string(15, '\0') + number++);
    PutField(data, data_field::kInlineData, container.inlineBytes);
  }
  gesToler.U32(kGesTolerSize);
  gesToler.Fill(12);
  // Written after the loop because it needs the final size of the rows. Two rows of 40 bytes give
  // 80 / 8 + 1 = 11, the unit just past the last row.
  gesToler.U32(indexe.Size() / 8 + 1);
  const auto text = [](const ByteWriter& out) { return std::string(AsText(out.View())); };
  return {{"GesToler", text(gesToler)}, {"Indexe", text(indexe)}, {"Data", text(data)}};
}

// The magic is at offset 4, and the directory ends with the file.
Bytes BuildFile(const std::vector<Stream>& streams) {
  // Offsets in the header and the directory count from the magic, four bytes into the file. The
  // first stream therefore has the offset 72 and lies at byte 76.
  constexpr std::size_t kHeaderSize = 72;
  // The directory and the header are big-endian whatever order the index streams use.
  ByteWriter body, directory(ByteOrder::kBig), file(ByteOrder::kBig);
  directory.Text("catia_v5 cb0001");
  directory.Fill(8);
  directory.U16(static_cast<std::uint16_t>(streams.size()));
  directory.Fill(49 - 10 + 4 + 8);
  for (const Stream& stream : streams) {
    directory.Fill(72);
    directory.U32(2 * stream.name.size());
    for (const char c : stream.name) directory.U16(c);
    directory.U32(stream.nameWord);
    directory.Fill(10);
    const std::size_t size = stream.size.value_or(stream.bytes.size());
    directory.U32(size);
    directory.Fill(64);
    // The offset must be taken from the body's size before the bytes are added, or it would point
    // past the extent. The last of the five words is 1 for a stream that is split.
    const auto putExtent = [&](const std::string& bytes) {
      for (const std::size_t word :
           {0ul, kHeaderSize + body.Size(), bytes.size(), 0ul, std::size_t{stream.split}})
        directory.U32(word);
      body.Text(bytes);
    };
    for (std::size_t i = 0; i < stream.emptyExtents; ++i) putExtent("");
    // A split "geometry" is stored as "metry" and then "geo", so a reader that joined the extents
    // as they are listed would get "metrygeo". A stream of no size gets an extent here only when
    // its name word is above 86.
    if (size > 0 || stream.nameWord > 86) putExtent(stream.bytes.substr(stream.split ? 3 : 0));
    if (stream.split) putExtent(stream.bytes.substr(0, 3));
    directory.Fill(8);
  }
  directory.Text("CB__END");
  file.Text("....V5_CFV2");
  file.U8(0);
  file.U32(kHeaderSize + body.Size());
  file.U32(directory.Size());
  file.Fill(56);
  file.Raw(body.View());
  file.Raw(directory.View());
  return file.Release();
}

// One container of each sort: CATPrtCont holds its bytes inline, while CGMGeom has none there and
// is found through the split stream of identifier 0_0_0_1.
Bytes SmallDocument(ByteOrder order) {
  auto streams = IndexStreams({{"CATPrtCont", "12345678"}, {"CGMGeom", ""}}, order);
  streams.push_back({"Cont_0_0_0_1", "geometry", true});
  return BuildFile(streams);
}

TEST(C5File, JoinsReversedExtentsAndFindsInlineContainers) {
  for (const ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
    C5File file;
    ASSERT_EQ(file.Open(SmallDocument(order)), file_status::kOk) << file.GetError();
    EXPECT_EQ(AsText(file.ReadContainer("CGMGeom")), "geometry");
    // The limit of 4 reaches into the second piece: "geo" comes from one extent and "m" from the
    // other.
    EXPECT_EQ(AsText(file.ReadContainer(file.FindContainer("CGMGeom"), 4)), "geom");
    EXPECT_EQ(AsText(file.ReadContainer("CATPrtCont")), "12345678");
  }
  EXPECT_EQ(C5File().Open(BuildFile({{"SceneGraph", "x"}})), file_status::kSceneGraph);
}

// Nothing reads the name tables of the containers' header streams, so damage to one is only
// listed.
TEST(C5File, OpensWithAMalformedNameTableInAHeaderStream) {
  auto streams = IndexStreams({{"CATPrtCont", "12345678"}, {"CGMGeom", ""}}, ByteOrder::kLittle);
  streams.push_back({"Cont_0_0_0_1", "geometry"});
  // Three words whose last counts five names, of which none follows.
  streams.push_back({"0_0_0_1", std::string("\0\0\0\0\0\0\0\0\0\0\0\x05", 12)});
  C5File file;
  ASSERT_EQ(file.Open(BuildFile(streams)), file_status::kOk) << file.GetError();
  EXPECT_EQ(AsText(file.ReadContainer("CGMGeom")), "geometry");
  // The damaged stream is named 0_0_0_1, the identifier of the second container, and so the
  // message names CGMGeom.
  EXPECT_EQ(file.GetProblems(),
            std::vector<std::string>{"the name table of its container CGMGeom is damaged"});
}

// Small and large documents open from their path; a file that is none, or none at all, is refused.
TEST(C5File, OpensFromAPathDocumentsOfEverySize) {
  const os::TemporaryFolder folder;
  auto streams = IndexStreams({{"CATPrtCont", "12345678"}, {"CGMGeom", ""}}, ByteOrder::kLittle);
  streams.push_back({"Cont_0_0_0_1", std::string(100'000, 'g'), true});
  for (const Bytes& document : {SmallDocument(ByteOrder::kLittle), BuildFile(streams)}) {
    ASSERT_FALSE(os::WriteFile(folder / "part", document));
    // A new object for each round, so the last one is gone before the same path is written again.
    C5File file;
    ASSERT_EQ(file.Open(folder / "part"), file_status::kOk) << file.GetError();
    EXPECT_EQ(file.GetBytes().size(), document.size());
    EXPECT_EQ(file.ReadContainer("CATPrtCont").size(), 8u);
  }
  ASSERT_FALSE(os::WriteFile(folder / "other", Bytes(100'000, 'x')));
  C5File other;
  EXPECT_EQ(other.Open(folder / "other"), file_status::kUnreadable);
  EXPECT_EQ(other.GetError(), "is not a CATIA V5 document");
  // The same object is opened again after a refusal, and its error must be that of the second
  // attempt.
  EXPECT_EQ(other.Open(folder / "missing"), file_status::kUnreadable);
  EXPECT_TRUE(other.GetError().starts_with("cannot be read")) << other.GetError();
}

// A stream in one run is a view of the file, which outlives the file's object; one in pieces
// is joined.
TEST(C5File, ViewsAStreamWhereItLiesInOneRun) {
  const os::TemporaryFolder folder;
  auto streams = IndexStreams({{"CGMGeom", ""}, {"CATCGRCont", ""}}, ByteOrder::kLittle);
  streams.push_back({"Cont_0_0_0_0", "geometry", true});
  streams.push_back({"Cont_0_0_0_1", "display mesh"});
  ASSERT_FALSE(os::WriteFile(folder / "part", BuildFile(streams)));

  // Declared outside the block because they must still give their bytes after the C5File is
  // destroyed at its end.
  C5StreamBytes geometry, mesh;
  {
    C5File file;
    ASSERT_EQ(file.Open(folder / "part"), file_status::kOk) << file.GetError();
    const ByteView whole = file.GetBytes();
    const auto inFile = [&](ByteView view) {
      return view.data() >= whole.data() &&
             view.data() + view.size() <= whole.data() + whole.size();
    };
    geometry = file.ViewContainer(file.FindContainer("CGMGeom"));
    mesh = file.ViewContainer(file.FindContainer("CATCGRCont"));
    // The split stream had to be joined into memory of its own, while the mesh below lies in one
    // run and is viewed in place.
    EXPECT_FALSE(inFile(geometry.View()));
    EXPECT_TRUE(inFile(mesh.View()));
    EXPECT_EQ(AsText(file.ViewStream(nullptr).View()), "");
  }
  // The bytes must still read the same after the whole view has been released.
  mesh.Release(mesh.View());
  EXPECT_EQ(AsText(geometry.View()), "geometry");
  EXPECT_EQ(AsText(mesh.View()), "display mesh");
  EXPECT_EQ(AsText(mesh.Part(mesh.View().subspan(8)).View()), "mesh");
}

// A run is a view only where every byte of it, and its start, lies in the file.
TEST(C5FileStreamRun, IsAViewOnlyWithinTheFile) {
  struct Case {
    std::size_t size;
    std::vector<C5FileExtent> extents;
    std::optional<C5FileExtent> run;
  };
  // Each case is tried on a file of 32 bytes. Extents of 4 at 16 and at 20 touch, as 16 + 4 = 20,
  // and make one run of 8. A run of 8 from 28 would need byte 36. A stream without extents has no
  // start to point at, so even an empty one gives no run.
  const std::vector<Case> cases = {
      {8, {{16, 8}}, C5FileExtent{16, 8}},
      {8, {{16, 4}, {20, 4}}, C5FileExtent{16, 8}},
      {8, {{16, 4}, {40, 4}}, std::nullopt},  // Not one run.
      {8, {{96, 8}}, std::nullopt},           // Past the end.
      {8, {{28, 8}}, std::nullopt},           // Across the end.
      {0, {{28, 0}}, C5FileExtent{28, 0}},
      {0, {{4096, 0}}, std::nullopt},  // Empty, but starting past the end.
      {0, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<C5FileExtent> run =
        C5FileStreamRun(32, {.name = "s", .size = c.size, .extents = c.extents});
    ASSERT_EQ(run.has_value(), c.run.has_value()) << c.size << " " << c.extents.size();
    if (run) {
      EXPECT_EQ(std::pair(run->offset, run->length), std::pair(c.run->offset, c.run->length));
    }
  }
}

TEST(C5File, RefusesEveryCutAndSurvivesEveryChangedByte) {
  const Bytes sound = SmallDocument(ByteOrder::kLittle);
  for (std::size_t at = 0; at < sound.size(); ++at) {
    C5File file;
    // Every length short of the whole is tried. Below 100 bytes the file is too short to be looked
    // at; from there on it is refused as unreadable.
    EXPECT_EQ(file.Open(Bytes(sound.begin(), sound.begin() + at)),
              at < 100 ? file_status::kTooShort : file_status::kUnreadable);
    for (const std::uint8_t value : {0x00, 0x7F, 0xFF}) {
      Bytes damaged = sound;
      damaged[at] = value;
      // A negative status means refused, and an error text must be there exactly then. The object
      // has just refused the cut file, so Open must also clear what that left behind.
      const bool refused = file.Open(damaged) < 0;
      EXPECT_EQ(refused, !file.GetError().empty());
      for (const auto& entry : file.GetContainers()) {
        const Bytes copy = file.ReadContainer(&entry);
        // A changed size must not yield more bytes than the file has. The copy and the view take
        // different ways to the bytes and must agree on damaged input too.
        EXPECT_LE(copy.size(), sound.size());
        EXPECT_EQ(AsText(file.ViewContainer(&entry).View()), AsText(copy));
      }
    }
  }
}

// The directory is read no further than the extent that the header gives and the rows that its
// head names, and every extent of a stream must add to it; a file that breaks a bound is refused.
TEST(C5File, RefusesADirectoryPastItsBounds) {
  const Bytes sound = SmallDocument(ByteOrder::kLittle);
  const auto word = [&](std::size_t at) {
    return static_cast<std::size_t>(ByteCursor(ByteView(sound).subspan(at), ByteOrder::kBig).U32());
  };
  constexpr std::size_t kBase = 4, kLengthAt = 16;
  // The header word at 12 gives the directory's offset from the magic. The count of rows follows
  // the directory's mark and eight more bytes.
  const std::size_t countAt = kBase + word(12) + kDirectoryMark.size() + 8;
  const auto changed = [&](std::size_t at, std::size_t value, std::size_t size) {
    Bytes bytes = sound;
    // Writes the value big-endian, as the directory stores it: for a size of 4 the first byte is
    // the value shifted right by 24.
    for (std::size_t i = 0; i < size; ++i)
      bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    return bytes;
  };
  ASSERT_EQ(C5File().Open(sound), file_status::kOk);
  // Proves that countAt points at the count before a case overwrites it. Were the place wrong,
  // that case might be refused for another reason.
  ASSERT_EQ(sound[countAt + 1], 4);  // The three index streams and the container.

  const struct {
    const char* name;
    // Taking 7 from the directory's length leaves out just the seven letters of "CB__END". A count
    // of 3 is one less than the rows that are there.
    Bytes bytes;
  } cases[] = {
      {"the end mark past the header's extent", changed(kLengthAt, word(kLengthAt) - 7, 4)},
      {"more rows than the head names", changed(countAt, 3, 2)},
      {"a stream behind a run of empty extents",
       [] {
         std::vector<Stream> streams = IndexStreams({{"CGMGeom", ""}}, ByteOrder::kLittle);
         // One empty extent more than the 1024 that ReadsTheExtentsThatFitTheirStream expects to
         // be read.
         streams.push_back({.name = "Cont_0_0_0_0", .bytes = "abc", .emptyExtents = 1025});
         return BuildFile(streams);
       }()},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    C5File file;
    EXPECT_EQ(file.Open(row.bytes), file_status::kUnreadable);
    EXPECT_EQ(file.GetError(), "is cut short or damaged: its directory cannot be read");
  }
}

// An empty stream lists an extent only when its entry's word says so; were the rule wrong, the
// entries after it would be read from the wrong place.
TEST(C5FileReadDirectory, AnEmptyStreamListsAnExtentOnlyPastWord86) {
  for (const auto& [nameWord, extents] : {std::pair(86u, 0u), std::pair(87u, 1u)}) {
    SCOPED_TRACE(nameWord);
    auto streams = IndexStreams({{"CGMGeom", ""}}, ByteOrder::kLittle);
    // The empty stream goes first so that the entries behind it show whether its extent was taken
    // or left out correctly.
    streams.insert(streams.begin(), {.name = "Empty", .bytes = "", .nameWord = nameWord});
    C5FileDirectory directory;
    ASSERT_EQ(C5FileReadDirectory(BuildFile(streams), directory), file_status::kOk);
    ASSERT_EQ(directory.rows.size(), streams.size());
    EXPECT_EQ(directory.rows[0].extents.size(), extents);
    EXPECT_EQ(directory.rows[1].name, "GesToler");
    EXPECT_EQ(directory.rows[1].size, streams[1].bytes.size());
  }
}

// An empty extent adds nothing, and an extent that would run past the stream's size is left out:
// the others are read, and the damage is listed.
TEST(C5File, ReadsTheExtentsThatFitTheirStream) {
  // With the size 6, a split "geometry" gives "geo", which fits; "metry" would reach 3 + 5 = 8 and
  // is left out, so its place stays zero. In one piece the 8 bytes do not fit at all and six zeros
  // remain. Empty extents alone are not listed as damage.
  const struct {
    const char* name;
    Stream stream;
    std::string_view read;
    bool listed;
  } cases[] = {
      {"an empty first extent", {"Cont_0_0_0_0", "abc", true}, "abc", false},
      {"empty extents first",
       {.name = "Cont_0_0_0_0", .bytes = "abc", .emptyExtents = 1024},
       "abc",
       false},
      {"a last extent past the size",
       {"Cont_0_0_0_0", "geometry", true, 6},
       {"geo\0\0\0", 6},
       true},
      {"one extent past the size",
       {"Cont_0_0_0_0", "geometry", false, 6},
       {"\0\0\0\0\0\0", 6},
       true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    auto streams = IndexStreams({{"CGMGeom", ""}}, ByteOrder::kLittle);
    streams.push_back(row.stream);
    C5File file;
    ASSERT_EQ(file.Open(BuildFile(streams)), file_status::kOk) << file.GetError();
    EXPECT_EQ(AsText(file.ReadContainer("CGMGeom")), row.read);
    EXPECT_EQ(AsText(file.ViewContainer(file.FindContainer("CGMGeom")).View()), row.read);
    EXPECT_EQ(file.GetProblems().size(), row.listed ? 1u : 0u);
  }
}

TEST(C5FileLoadPart, ReadsGeometryFirstAndThenWhatLevelAndOptionsAllow) {
  struct Recorder : C5ContainerReader {
    void Read(ContainerKind kind, Bytes) override { kinds.push_back(kind); }
    // The release is 0 until a container has been read, so a loader that asks for it before
    // reading the geometry would decide on the wrong level.
    int GetRelease() const override { return kinds.empty() ? 0 : level; }
    std::vector<ContainerKind> kinds;
    int level = 0;
  };
  C5File file;
  // The geometry is listed third here but must be read first. CATStdCont has neither inline bytes
  // nor a stream, and no case expects it to be read.
  ASSERT_EQ(file.Open(BuildFile(IndexStreams({{"CATPrtCont", "p"},
                                              {"CATCGRCont", std::string(8, '\0')},
                                              {"CGMGeom", "g"},
                                              {"CATStdCont", ""},
                                              {"CATSeeBodyCont", "s"}},
                                             ByteOrder::kLittle))),
            file_status::kOk);
  using enum ContainerKind;
  // At level 7 the part is not read although the options ask for it. The mesh is all zeros: at
  // level 12 this brings in the part too, though only the mesh was asked for, while at level 21 it
  // does not.
  const struct {
    const char* name;
    int level;
    C5OpenOptions options;
    std::vector<ContainerKind> kinds;
  } cases[] = {
      {"too old for a tree", 7, {.readSpec = true}, {kGeometry, kSeeBody}},
      {"tree", 21, {.readSpec = true}, {kGeometry, kPart, kSeeBody}},
      {"mesh", 21, {.readVisu = true}, {kGeometry, kCgr, kSeeBody}},
      {"blank mesh needs the tree", 12, {.readVisu = true}, {kGeometry, kPart, kCgr, kSeeBody}},
  };
  for (const auto& row : cases) {
    Recorder recorder;
    recorder.level = row.level;
    C5FileLoadPart(file, row.options, recorder);
    EXPECT_EQ(recorder.kinds, row.kinds) << row.name;
  }
}

// A property's body leads with the length of the identifier that follows, or with 111 for none.
TEST(C5ReadPropertyValue, ReadsTheIdentifierThatTheLeadByteAnnounces) {
  const auto body = [](ByteView lead) {
    ByteWriter out;
    out.Raw(lead);
    for (const std::string_view name : {"CATIA", "DocId"}) {
      out.U32(0);
      out.U8(static_cast<std::uint8_t>(name.size()));
      out.Text(name);
    }
    out.U16(0);
    out.Raw({1, 4, 'F', 'i', 'l', 'e', 7, 'C', 'A', 'T', 'P', 'a', 'r', 't'});
    out.U16(9);
    out.Text("A.CATPart");
    return out.Release();
  };
  Bytes tagged{kIdentifierTag, 3};
  // The tag is also the count of bytes that follow it, so the lead takes kIdentifierTag + 1 bytes
  // in all.
  tagged.resize(kIdentifierTag + 1, 0xAB);
  const struct {
    Bytes lead;
    bool identified;
  } cases[] = {{tagged, true}, {{111}, false}, {{1, 111}, false}};
  // The lead {1, 111} announces a single byte. It must be skipped for the path to read right, but
  // it makes no identifier.
  for (const auto& [lead, identified] : cases) {
    const CC5DocPropStruct read = C5ReadPropertyValue(body(lead), ByteOrder::kLittle);
    EXPECT_EQ(read.storedPath, "A.CATPart") << int{lead[0]};
    EXPECT_EQ(read.id.has_value(), identified) << int{lead[0]};
  }

  // Every field is kept; a body that ends after its store's type takes the type as its path. Real
  // bodies often end so, which costs no exception.
  const Bytes whole = body({{111}});
  const C5PropertyDetails details = C5ReadPropertyDetails(whole, ByteOrder::kLittle);
  EXPECT_TRUE(details.complete);
  EXPECT_EQ(details.lead, 111);
  EXPECT_TRUE(details.identifier.empty());
  EXPECT_EQ(details.names, (std::array<std::string_view, 2>{"CATIA", "DocId"}));
  EXPECT_EQ(details.flag, 1);
  EXPECT_EQ(details.store, "File");
  EXPECT_EQ(details.type, "CATPart");
  EXPECT_EQ(details.path, "A.CATPart");
  // The path takes 11 bytes, two for its size and nine for "A.CATPart", so the cut body ends right
  // after the type "CATPart".
  const Bytes cut(whole.begin(), whole.end() - 11);
  const bool counts = test::CountsThrows();
  const long thrown = test::ThrowsSoFar();
  const C5PropertyDetails ended = C5ReadPropertyDetails(cut, ByteOrder::kLittle);
  // The count is compared only where the test build can count throws.
  if (counts) {
    EXPECT_EQ(test::ThrowsSoFar(), thrown);
  }
  EXPECT_FALSE(ended.complete);
  EXPECT_TRUE(ended.endsWithType);
  EXPECT_EQ(C5ReadPropertyValue(cut, ByteOrder::kLittle).storedPath, "CATPart");
}

// A "TEAMPDM" store, named in any case, keeps its value up to the last "%"; other stores keep it
// whole.
TEST(C5ReadPropertyValue, CutsATeamPdmValueAtItsLastPercent) {
  const auto body = [](std::string_view store, std::string_view value) {
    ByteWriter out;
    out.U8(111);
    for (const std::string_view name : {"CATIA", "DocId"}) {
      out.U32(0);
      out.U8(static_cast<std::uint8_t>(name.size()));
      out.Text(name);
    }
    out.U16(0);
    out.U8(1);
    out.U8(static_cast<std::uint8_t>(store.size()));
    out.Text(store);
    out.Raw({4, 'L', 'i', 'n', 'k'});
    out.U16(static_cast<std::uint16_t>(value.size()));
    out.Text(value);
    return out.Release();
  };
  // In "ab%cd%ef" the last "%" is at index 5, which leaves "ab%cd"; cutting at the first would
  // leave "ab". A value without "%" stays whole.
  const struct {
    std::string_view store, value, read;
  } cases[] = {
      {"TEAMPDM", "ab%cd%ef", "ab%cd"},
      {"teampdm", "ab%cd%ef", "ab%cd"},
      {"TEAMPDM", "abcdef", "abcdef"},
      {"File", "ab%cd%ef", "ab%cd%ef"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.store);
    EXPECT_EQ(C5ReadPropertyValue(body(row.store, row.value), ByteOrder::kLittle).storedPath,
              row.read);
  }
}

// A property body: its lead and identifier, the two named words (the second giving the size of
// what follows it), then no store and the paths given.
Bytes PropertyBody(ByteView lead, std::initializer_list<std::string_view> paths,
                   std::optional<std::uint32_t> size = std::nullopt) {
  // Built apart because its size is written in front of it. For the one path "A.CATPart" it is 6 +
  // 2 + 9 = 17 bytes. A test that passes its own size makes the word disagree with the bytes.
  ByteWriter rest;
  rest.U8(5);
  rest.Text("DocId");
  for (const std::string_view path : paths) {
    rest.U16(static_cast<std::uint16_t>(path.size()));
    rest.Text(path);
  }
  ByteWriter out;
  out.Raw(lead);
  out.U32(0);
  out.U8(5);
  out.Text("CATIA");
  out.U32(size.value_or(static_cast<std::uint32_t>(rest.Size())));
  out.Raw(rest.View());
  return out.Release();
}

Bytes TaggedLead(std::uint8_t fill) {
  Bytes lead{kIdentifierTag, 3};
  lead.resize(kIdentifierTag + 1, fill);
  return lead;
}

// A record: its frame, a length unless its body gives its own, the body and its tail.
void PutPropertyRecord(ByteWriter& out, const Bytes& body, bool ownLength,
                       std::uint8_t tailStart = 0x9F) {
  out.Raw({0xE0, 3});
  out.U32(0x01020304);
  out.U8(9);
  // Without a length of its own, a body of 32 bytes gets the word 32, whose first two bytes the
  // reader keeps as headerShort. A zero there says that the body must be measured by its own
  // sizes.
  if (ownLength)
    out.U16(0);
  else
    out.U32(static_cast<std::uint32_t>(body.size()));
  out.Raw(body);
  // A tail is expected to start with 0x9F; another first byte makes the record a refused one.
  out.Raw({tailStart, '!', 7, 0, 0x9F});
}

// One record of a damaged tail, or of a body without a length, costs no other record.
TEST(CC5DocProp, ReadsEveryRecordThatItCan) {
  ByteWriter out;
  out.U8(0);
  out.Fill(4 * 4);
  for (const std::size_t lead : {2, 18, 13}) out.Fill(lead + 1);
  PutPropertyRecord(out, PropertyBody({{111}}, {"Top.CATProduct"}), false);
  PutPropertyRecord(out, PropertyBody(TaggedLead(0xA1), {"A.CATPart"}), false);
  PutPropertyRecord(out, PropertyBody(TaggedLead(0xB2), {"B.CATPart"}), true);
  PutPropertyRecord(out, PropertyBody({{111}}, {"C.CATPart"}), false, 0x55);
  PutPropertyRecord(out, PropertyBody({{111}}, {"D.CATPart"}), false);
  // The first record gives the title and has no key. The four keys belong to the other records in
  // the order in which they were written.
  for (const int key : {10, 20, 30, 40}) {
    out.U8('$');
    out.I32(key);
  }
  out.U8(0x9F);

  const CC5DocProp read(out.View());
  ASSERT_EQ(read.GetStatus(), DocPropStatus::kRead);
  EXPECT_EQ(read.GetTitle(), "Top.CATProduct");
  EXPECT_EQ(read.GetRefusedCount(), 1);
  const struct {
    int key;
    std::string_view path;
    std::optional<std::uint8_t> id;
  } entries[] = {
      {10, "A.CATPart", 0xA1}, {20, "B.CATPart", 0xB2}, {30, "", {}}, {40, "D.CATPart", {}}};
  for (const auto& [key, path, id] : entries) {
    SCOPED_TRACE(key);
    const CC5DocPropStruct* entry = read.FindEntry(key);
    // The refused record still has an entry, with an empty path. That keeps the keys in step, so
    // 40 finds "D.CATPart" and not the record before it.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->storedPath, path);
    // The identifier starts at the fill byte, so neither the lead byte nor the 3 after it is part
    // of it.
    EXPECT_EQ(entry->id ? std::optional(entry->id->front()) : std::nullopt, id);
  }
}

TEST(C5ReadPropertyRecord, KeepsItsFrameAndTail) {
  const Bytes body = PropertyBody({{111}}, {"A.CATPart"});
  for (const bool ownLength : {false, true}) {
    ByteWriter out;
    PutPropertyRecord(out, ownLength ? PropertyBody(TaggedLead(1), {"A.CATPart"}) : body,
                      ownLength);
    ByteCursor in(out.View());
    const C5PropertyRecord record = C5ReadPropertyRecord(in);
    // The whole record must be consumed, since the next one is read from where the cursor stops.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(record.headerWord, 0x01020304u);
    EXPECT_EQ(record.headerByte, 9);
    EXPECT_EQ(record.headerShort, ownLength ? 0 : body.size());
    // A length of -1 stands for a record that gives none.
    EXPECT_EQ(record.length, ownLength ? -1 : std::int64_t(body.size()));
    EXPECT_EQ(record.tail, (Bytes{0x9F, '!', 7, 0, 0x9F}));
    EXPECT_FALSE(record.refused);
    EXPECT_EQ(record.details.path, "A.CATPart");
    EXPECT_EQ(record.details.pathSize, 9);
  }
}

// Each size is checked against what is left of the body; of several paths the last one holds.
TEST(C5ReadPropertyDetails, StopsAtASizeThatPassesTheEnd) {
  // The second case ends with an empty path, which does not replace "B.CATPart". A size of 99
  // passes the 17 bytes that follow it.
  const struct {
    const char* name;
    Bytes body;
    bool complete;
    std::string_view path;
  } cases[] = {
      {"one path", PropertyBody({{111}}, {"A.CATPart"}), true, "A.CATPart"},
      {"two paths", PropertyBody({{111}}, {"A.CATPart", "B.CATPart", ""}), true, "B.CATPart"},
      {"a second word past the end", PropertyBody({{111}}, {"A.CATPart"}, 99), false, ""},
      {"a path size past the end",
       [] {
         Bytes body = PropertyBody({{111}}, {"A.CATPart"});
         // The path's size still says 9 while 8 bytes are left, so no part of the path is
         // returned.
         body.pop_back();
         return body;
       }(),
       false, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const C5PropertyDetails details = C5ReadPropertyDetails(row.body, ByteOrder::kLittle);
    EXPECT_EQ(details.complete, row.complete);
    EXPECT_EQ(details.path, row.path);
    // What was read before the bad size is kept.
    EXPECT_EQ(details.names[0], "CATIA");
  }
}

TEST(Buffers, DecodeBlobsMarkersAndFoldedText) {
  Bytes blob(25, kIdentifierTag);
  EXPECT_EQ(ReadTaggedInt(blob), 0);
  // The value starts at the 26th byte; a blob that ends before it reads as 0.
  blob.push_back(42);
  EXPECT_EQ(ReadTaggedInt(blob), 42);
  // A marker is ";" followed by the byte 1. The search starts at index 1, so the one at 0 stays
  // and the second is removed.
  EXPECT_EQ(AsText(RemoveMarkers(AsBytes(";\1a;\1b"), 1)), ";\1ab");
  // Removing the inner marker brings another ";" and 1 together, and that new pair stays: the text
  // is gone through once.
  EXPECT_EQ(AsText(RemoveMarkers(AsBytes(";;\1\1;"))), ";\1;");
  EXPECT_EQ(AsText(RemoveMarkers(AsBytes("a;\1"), 9)), "a;\1");
  const Bytes text{4, 0, 0, 0, 'A', 0xC3, 0xA9, 0xC3};
  ByteCursor in(text);
  // C3 A9 folds to the single byte E9. The last C3 has no second byte within the count of 4 and is
  // kept as it is.
  EXPECT_EQ(ReadCountedText(in, true), "A\xE9\xC3");
}

TEST(C5File, OpensEveryRealDocument) {
  SKIP_WITHOUT_CORPUS();
  int documents = 0;
  for (const auto& found : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    const std::string extension = found.path().extension().string();
    const bool isPart = EqualsIgnoringCase(extension, ".CATPart");
    if (!isPart && !EqualsIgnoringCase(extension, ".CATProduct")) continue;
    ++documents;
    SCOPED_TRACE(found.path());
    C5File file;
    ASSERT_EQ(file.Open(found.path()), file_status::kOk) << file.GetError();
    EXPECT_NE(file.FindPropertySets(), nullptr);
    EXPECT_FALSE(file.ReadContainer(isPart ? "CATPrtCont" : "CATProdCont").empty());
    // Geometry is demanded of parts alone; a product passes without it.
    EXPECT_TRUE(!isPart || !file.ReadContainer("CGMGeom").empty());
  }
  RecordProperty("documents", documents);
}

}  // namespace
}  // namespace quilmora::v5
