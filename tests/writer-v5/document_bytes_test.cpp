// document_bytes_test.cpp: literal bytes, against an error that the reader and the writer share.
#include <fmt/format.h>

#include <algorithm>

#include "model-v5/container/file.h"
#include "session_test.h"
#include "support/files.h"
#include "support/v5_directory_rules.h"
#include "writer-v5/document/directory_times.h"
#include "writer-v5/document/encoding.h"
#include "writer-v5/document/feature_stream.h"
#include "writer-v5/document/magnitudes.h"
#include "writer-v5/document/preview.h"
#include "writer-v5/document/property_streams.h"
#include "writer-v5/part/part_tree.h"

namespace quilmora::writer {
namespace {

// The digits are upper case with nothing between the bytes: 0D and 0A give "0D0A". Contains
// compares text with text, so a literal with a lower-case digit would not match.
std::string Hex(ByteView bytes) { return fmt::format("{:02X}", fmt::join(bytes, "")); }
std::string Hex(std::string_view text) { return Hex(AsBytes(text)); }

// Runs a writer on a fresh ByteWriter, so that a value can stand beside its literal in one line.
// The byte order is left at its default; the tests that name an order build the ByteWriter
// themselves.
template <class Write, class Value>
std::string Encoded(Write write, const Value& value) {
  ByteWriter out;
  write(out, value);
  return Hex(out.View());
}

testing::AssertionResult Contains(ByteView bytes, const std::string& hex) {
  // A failure prints the whole stream beside the wanted digits, so that the place where they part
  // can be found in the log.
  if (Hex(bytes).find(hex) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << hex << " is not in " << Hex(bytes);
}

TEST(DocumentBytes, CodesChangeFormAtTheirLimits) {
  // From 0 to 79 an integer is one byte, hex 81 plus the value: 79 gives D0. From 80 to 5119 it
  // takes two, D1 plus the high byte and then the low one: 5119 is 13FF, so E4 FF. Outside that
  // range come 80 and four bytes, lowest first, as 5120 (1400) shows.
  const std::pair<int, const char*> integers[] = {{-1, "80FFFFFFFF"}, {0, "81"},
                                                  {79, "D0"},         {80, "D150"},
                                                  {5119, "E4FF"},     {5120, "8000140000"}};
  for (const auto& [value, hex] : integers) EXPECT_EQ(Encoded(WriteCompactInt, value), hex);
  // The values 1, -0.0 and -1 take one byte each, while 0.5 takes the mark E6 and its eight bytes,
  // lowest first.
  const std::pair<double, const char*> reals[] = {
      {1, "E7"}, {-0.0, "E8"}, {-1, "E9"}, {0.5, "E6000000000000E03F"}};
  for (const auto& [value, hex] : reals) EXPECT_EQ(Encoded(WriteCompactDouble, value), hex);
  // Names: a stream's texts are numbered from 52, the first one byte 34.
  const std::pair<int, const char*> counts[] = {
      {52, "34"}, {253, "FD"}, {254, "32CB000000"}, {1000, "32B5030000"}};
  // Up to 253 the count is its own byte. From 254 on, the mark 32 is followed by the count less 51
  // in four bytes, lowest first: 254 gives 203, which is CB, and 1000 gives 949, which is 03B5.
  for (const auto& [value, hex] : counts) EXPECT_EQ(Encoded(WriteCount, value), hex) << value;
  // A short name opens with its length plus one: 48 characters give 31, then the first "a", 61. At
  // 49 that byte would be 32, the mark of a long count above, and the form changes to a zero, the
  // plain length in four bytes and the text.
  EXPECT_EQ(Encoded(WriteNewName, std::string(48, 'a')).substr(0, 4), "3161");
  EXPECT_EQ(Encoded(WriteNewName, std::string(49, 'a')).substr(0, 12), "003100000061");

  // Sizes: one byte, then 04 FD and the sixteenths beyond 244, in one byte or two.
  const std::pair<int, const char*> sizes[] = {{244, "F4"},      {245, "04FD90"},
                                               {259, "04FD90"},  {260, "04FD91"},
                                               {1283, "04FDD0"}, {1284, "04FDD150"}};
  // What follows 04 FD is the compact integer of (size - 4) / 16, rounded down, so the exact size
  // is lost: 245 and 259 both give 15, which is 90, and 260 gives 16, which is 91. At 1284 the
  // quotient reaches 80 and the compact form grows to two bytes, D1 50.
  for (const auto& [value, hex] : sizes) {
    ByteWriter out(ByteOrder::kLittle);
    // The return value is the number of bytes written, half the count of hex digits: 1284 must
    // return 4.
    EXPECT_EQ(WriteSmallCount(out, value), static_cast<int>(std::string_view(hex).size() / 2));
    EXPECT_EQ(Hex(out.View()), hex) << value;
  }
  const std::tuple<int, int, const char*> byRelease[] = {
      {10, 11, "0C01"}, {10, 10, "0A"}, {1284, 11, "04FDD150"}};
  // The release can change the form of a small value: 10 is the byte 0A at index 10 but 0C 01 at
  // index 11. The long form of 1284 is the same here, with a big-endian writer, as in the
  // little-endian loop above.
  for (const auto& [value, release, hex] : byRelease) {
    ByteWriter out(ByteOrder::kBig);
    WriteSmallCountForRelease(out, value, DocumentReleaseOf(release));
    EXPECT_EQ(Hex(out.View()), hex) << value << " at " << release;
  }
  // FE and FF each come out as an underscore, 5F, while FD and 80 keep their own digits. The name
  // is handled byte by byte, not as decoded text.
  EXPECT_EQ(HexEncodeName("a\xFE\xFF\xFD\x80"), "615F5FFD80");
}

TEST(DocumentBytes, EveryParameterKindHasAClass) {
  // The assertion stops at the first kind without an entry. The describe function below relies on
  // this, as it dereferences the result without a check of its own.
  for (int kind = 0; kind <= 246; ++kind) ASSERT_TRUE(ParameterMagnitudes(kind)) << kind;
  EXPECT_FALSE(ParameterMagnitudes(247));
  const auto describe = [](int kind) {
    const Magnitude magnitude = *ParameterMagnitudes(kind);
    return fmt::format("{} {:04X} {}", magnitude.name, magnitude.type.index,
                       Hex(magnitude.type.id.ToBytes()));
  };
  EXPECT_EQ(describe(5), "LENGTH 0038 11EAD4E400000F70452BC6F700000037");
  EXPECT_EQ(describe(210), "Exothermy 03A0 11EAD4E400001F7C45DDBB480000072E");
  EXPECT_EQ(describe(217), "ELECTRICAL_CONDUCTIVITY 0008 11EAD4E400000F70452BC6F700000025");
}

Bytes StreamWithColouredFace(int releaseIndex) {
  // The two stream tests are built on this same part, a solid with one colour entry, so the
  // differences between their literals come from the release alone.
  const DocumentRelease& release = DocumentReleaseOf(releaseIndex);
  PartTree tree(release, ApiRecord{});
  tree.AddSolid("", {{12, {QNRColor{255, 0, 16}, 55}}});
  return WriteFeatureStream(tree.Complete({}), release, tree.Links());
}

TEST(DocumentBytes, FlatFeatureStream) {
  const Bytes stream = StreamWithColouredFace(0);
  // New texts carry their length plus one, as WriteNewName gives it: 0F stands before the 14
  // characters of catalogManager, 0C before the 11 of GSMInternal and 12 before the 17 of
  // CATCatalogManager.
  EXPECT_TRUE(Contains(stream, Hex("SPEC") + "9282" + "93" + "000F" + Hex("catalogManager") +
                                   "D84880FE7247498010234749" +
                                   "FEF6F04075B50000052C4163D9340000028E14EA010000008181"));
  // The 2E after E5 is a length in four bytes, lowest first: the 46 bytes from 11 03 up to the
  // final 88. A change to what lies between has to keep it in step.
  EXPECT_TRUE(Contains(stream, "000C" + Hex("GSMInternal") + "80302A000080152347498015234749" +
                                   "801A67598F000182EA0400000081E5" +
                                   "2E0000001103809BE8250000584B36FA40D80008119E07000000050009"
                                   "09000000000C000000000000000000000400000000" +
                                   "88"));
  // The end of the objects, then the links of the manager and the first of the part.
  EXPECT_TRUE(Contains(stream, "DE04FEFE12" + Hex("CATCatalogManager") + "FEFEFE" + "10FE" + "37" +
                                   "86818486888A8C"));
  EXPECT_TRUE(Contains(stream, "8783818181B2B3DD0081838B87848484848484988284818881"));
  // The record ends with the colour, FF 00 10, and C8, which is 200: 255 less the 55 that the part
  // was given.
  EXPECT_TRUE(Contains(stream, "8EEC8403FF0010C8"));
}

TEST(DocumentBytes, BlockFeatureStream) {
  const Bytes stream = StreamWithColouredFace(16);
  // The 47 in the opening is 71, and 11 + 71 = 82 is the offset at which the build text is read
  // next.
  EXPECT_EQ(Hex(ByteView(stream).first(11)), Hex("OSMX") + "A7820047000000");
  // The build text is counted like a new name, 0C for 11 characters. Index 16 stands for V5R26,
  // the index plus ten.
  EXPECT_EQ(Hex(ByteView(stream).subspan(82, 18)), "0C" + Hex("V5R26SP0HF0") + "E7044C533D30");
  // The length is 3B here, the 59 bytes from 11 03 up to E6. The first identifier inside is the
  // one that the fixed link to MechMod.feat has in the document's properties.
  EXPECT_TRUE(Contains(stream,
                       "86E5"
                       "3B000000110309DC64110000011E35DC47A1000000011400000012000210"
                       "09DC64110000011E35DC47A100000007000C0000000000000000000004F9D23248"
                       "E681"));
  // The catalogue of face names is the eleventh link.
  EXPECT_TRUE(Contains(stream,
                       "80171A0000E8E01837"
                       "868182E8016F8184E8016F8187E8016F818BE8016F818CE8016F81FE"));
  EXPECT_TRUE(Contains(stream, "8480312A00008680332A00008880352A00008A808C2A00008C802F2A0000"));
  EXPECT_TRUE(Contains(stream, "818181818783818181B2B38120DD0081838B87848484848484988284818881"));
}

TEST(DocumentBytes, AStreamNumbersItsTextsInItsTableFrom52) {
  for (const int releaseIndex : {0, 5, 16}) {
    const DocumentRelease& release = DocumentReleaseOf(releaseIndex);
    PartTree tree(release, ApiRecord{});
    tree.AddSolid("", {{12, {QNRColor{255, 0, 16}, 55}}});
    // The table is handed in so that the test can read it afterwards. Its first number has to be
    // 52, the number from which the stream counts its texts.
    NameTable names{52, true, NameTable::OnSave::kEmpty};
    const Bytes stream = WriteFeatureStream(tree.Complete({}), release, tree.Links(), names);
    // Each text once, in the order that the stream first gives it.
    ASSERT_GT(names.Listed().size(), 10u) << releaseIndex;
    // Find must give back each text's own position, which also rules out a text listed twice: one
    // text at positions 3 and 8 could not answer both 55 and 60.
    for (std::size_t i = 0; i < names.Listed().size(); ++i)
      EXPECT_EQ(names.Find(names.Listed()[i]), 52 + static_cast<int>(i)) << names.Listed()[i];
    // The counter is the next free number: after 11 texts it stands at 63.
    EXPECT_EQ(names.Counter(), 52 + static_cast<int>(names.Listed().size()));
    if (release.HasBuildStamp() && !release.HasBlocks()) {
      EXPECT_EQ(names.Find("NOTHING-CNEXTINFOS"), 52);
    }
  }
  // A table that has numbered other texts would make the stream name the wrong ones.
  const DocumentRelease& release = DocumentReleaseOf(0);
  PartTree tree(release, ApiRecord{});
  // The added text takes 52, so the stream's first text would become 53. The writer refuses such a
  // table with a logic_error instead of numbering on from it.
  NameTable used{52, true, NameTable::OnSave::kEmpty};
  used.Add("Elsewhere");
  EXPECT_THROW(WriteFeatureStream(tree.Complete({}), release, tree.Links(), used),
               std::logic_error);
}

TEST(DocumentBytes, APartNumbersItsClassesInTheDocumentsLateTypeTable) {
  for (const int releaseIndex : {0, 7, 11, 16}) {
    SCOPED_TRACE(releaseIndex);
    const DocumentRelease& release = DocumentReleaseOf(releaseIndex);
    PartTree tree(release, ApiRecord{});
    // The second point must reuse the class number of the first, so that the line's class comes
    // directly after the point's and not two further on.
    tree.AddWire(WireKind::kPoint, "");
    tree.AddWire(WireKind::kPoint, "");
    tree.AddWire(WireKind::kLine, "");
    NameDictionaries names;
    const Bytes stream = WriteFeatureStream(tree.Complete({}), release, tree.Links(),
                                            *names.RootTable(1), &names.partTypes);
    // Each class once, from 1 in the order that the list first holds it: the line's is the last.
    const int point = names.partTypes.Find("GSMPoint"), line = names.partTypes.Find("GSMLine");
    EXPECT_EQ(names.partTypes.Find("MechanicalPart"), 1);
    EXPECT_EQ(line, point + 1);
    // As the numbers start from 1, the last one is also the count of the classes, and the counter
    // stands one past it.
    EXPECT_EQ(names.RootCountOrNone(), line);
    EXPECT_EQ(names.partTypes.Counter(), line + 1);
    if (!release.HasTypeTable()) {
      // A known class is named by its number: the second point's and the line's internals.
      EXPECT_TRUE(Contains(stream, "FD" + Encoded(WriteCompactInt, point)));
    } else {
      // The type table holds as many classes as the document's table.
      const Bytes mark{0x7C, 0x0C};
      const auto block = std::ranges::search(stream, mark).begin();
      // When the mark is absent the search gives the end of the stream, so this assertion has to
      // come before the iterator is dereferenced.
      ASSERT_NE(block, stream.end());
      // Reading one byte is enough while the part has at most 79 classes, the limit of the
      // one-byte compact integer.
      EXPECT_EQ(Hex(ByteView(&*block + 6, 1)), Encoded(WriteCompactInt, line));
    }
  }
  // A table that has numbered other classes would make the stream name the wrong ones.
  const DocumentRelease& release = DocumentReleaseOf(16);
  PartTree tree(release, ApiRecord{});
  NameDictionaries names;
  // This entry takes number 1, which the stream needs for MechanicalPart, so the writer must
  // refuse the table as it does a used table of texts.
  names.partTypes.Add("Elsewhere");
  EXPECT_THROW(WriteFeatureStream(tree.Complete({}), release, tree.Links(), *names.RootTable(1),
                                  &names.partTypes),
               std::logic_error);
}

TEST(DocumentBytes, StorageProperty) {
  // The four fields come out as 32 bits each, highest byte first: the first gives 01 02 03 04 and
  // the 5 gives 00 00 00 05, so a swapped order shows at once.
  const Guid id{0x01020304, 5, 6, 7};
  // Unlike the new names of a feature stream, these texts carry their plain length: 12 for the 18
  // characters of CATStorageProperty, 10 for the 16 of CATUnicodeString and 07 for CATPart.
  const std::string name = "00341243415453746F7261676550726F7065727479800100000000";
  const std::string strings =
      "003410434154556E69636F6465537472696E67A002000000003407434154506172749F"
      "A002000000003407434154506172749F";
  // At index 7 an identifier is packed as 3B 10 and its sixteen bytes. The signature that follows
  // is filled with spaces to the 08 characters that it states.
  EXPECT_TRUE(Contains(WriteDocumentProperty(DocumentKind::kPart, id, DocumentReleaseOf(7)),
                       name + "220C000000340102" + strings + "3B10" + std::string(32, '0') +
                           "3B1001020304000000050000000600000007" + "9F3608" + Hex("TALMOR  ")));
  // A container's own is signed as the containers' are.
  EXPECT_TRUE(
      Contains(WriteContainerProperty("CGMGeom", "CGMGeom", id, true, ObjectStream::kUsualPlatform),
               "9F3608" + Hex("FINJPL  ")));
  // At index 6 the identifier is an octet array instead: a count of 10, which is sixteen, and then
  // 3B 01 before each byte. The literal follows it through the first field, 01 to 04.
  EXPECT_TRUE(Contains(WriteDocumentProperty(DocumentKind::kPart, id, DocumentReleaseOf(6)),
                       name + "22010000002202000000" + strings +
                           "00340E5F5F4E554C4C5F504F494E544552E00300000000"
                           "00340D4341544F637465744172726179E004000000002210000000"
                           "3B01013B01023B01033B0104"));
}

TEST_F(WriterSession, FileHeaderAndIndexBytes) {
  const std::string path = CreatePart("a.CATPart", 9);
  Close();
  const std::string text = test::ReadText(path);
  const ByteView file = AsBytes(text);
  // The streams fill the file up to a directory of 9202 + 4 * 23 bytes: forty entries and no
  // preview, since none was given.
  const std::string sizes = fmt::format("{:08X}{:08X}", file.size() - 9294, 9294);
  // Both sizes are written highest byte first. The first is the offset of the directory and the
  // second its length, so together they make the size of the file.
  EXPECT_EQ(Hex(file.first(64)),
            "56355F4346563200" + sizes + std::string(16, 'F') + std::string(72, '0') + "5F0D0A00");
  // The index right after the opening has the other byte order: 14 00 00 00 is 20 here.
  EXPECT_EQ(Hex(file.subspan(64, 44)),
            "5EF4AC0101000000F00000000200000002000000"
            "14000000"
            "200600000000000000000000"
            "7300000038000000");
  EXPECT_EQ(Hex(file.subspan(64 + 24 + 1540, 96)),
            "0600BF002E00000000000000000200E7010000010100000001000000010000000100000000000000"
            "0700001A00000000"
            "0900BF002E00000000000000000200E7020000010C0000000700000007000000080001000000"
            "00001000001A1500001A");
  // The directory opens with 15 characters and twelve more bytes, so its first size lies 27 bytes
  // in. The firstSize function of the layout test relies on that offset.
  EXPECT_EQ(Hex(file.last(9294).first(35)),
            Hex("CATIA_V5 CB0001") + "004E03E80040000C00280029" +
                fmt::format("{:08X}{:08X}", file.size() - 13610, file.size()));
  // The last entry's link is the block's length.
  EXPECT_EQ(Hex(file.last(12)), "0000244E" + Hex("CB__END") + "00");
}

// A part whose defaults give its body a material, and a text to annotate one with.
ApiRecord WithMaterial() {
  ApiRecord defaults;
  defaults.material = MaterialRecord{.name = "Copper"};
  defaults.material->analysis.emplace(AnalysisKind::kIsotropic);
  return defaults;
}

// The directory's first size is the file's less a constant of which annotation, material and
// camera containers the part holds; a product's is always the same.
TEST_F(WriterSession, DirectorySizeLessTheLayoutConstantFollowsTheGroups) {
  struct Case {
    bool annotations, materials, cameras;
    std::uint32_t constant;
  };
  // The constants have to be listed, as they do not add up: annotations alone raise the plain
  // 13610 by 1338 and materials alone lower it by 1220, yet the two together raise it by 2590.
  const Case cases[] = {{false, false, false, 13610}, {true, false, false, 14948},
                        {false, true, false, 12390},  {false, false, true, 12390},
                        {true, true, false, 16200},   {false, true, true, 17496},
                        {true, false, true, 18900},   {true, true, true, 18900}};
  // Bytes 8 to 11 of the file give the directory's offset, and the wanted size is the 32-bit value
  // 27 bytes into it, both highest byte first.
  const auto firstSize = [](ByteView file) {
    const std::size_t block = ByteCursor(file.subspan(8, 4), ByteOrder::kBig).U32();
    return ByteCursor(file.subspan(block + 27, 4), ByteOrder::kBig).U32();
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("A {} M {} C {}", c.annotations, c.materials, c.cameras));
    const std::string path = CreatePart(fmt::format("layout{}.CATPart", ++n), 9,
                                        c.materials ? WithMaterial() : ApiRecord{});
    // A view and an annotation are added to the open part and so must come before Close, whereas
    // the material arrives with the defaults in CreatePart.
    if (c.cameras) {
      ASSERT_EQ(Module::CreatePartNamedView({.name = "Top"}), 1);
    }
    if (c.annotations) {
      ASSERT_GT(Module::CreatePartAnnotation(AText()), 0);
    }
    Close();
    const std::string text = test::ReadText(path);
    const ByteView file = AsBytes(text);
    EXPECT_EQ(firstSize(file), file.size() - c.constant);
  }
  const std::string path = CreateProduct("layout.CATProduct", 9);
  Close();
  const std::string text = test::ReadText(path);
  EXPECT_EQ(firstSize(AsBytes(text)), text.size() - 4642);
}

// Materials and cameras each take a storage of four rows after the fixed groups, materials first,
// and the annotations' storage follows them; each storage's table numbers it by its row.
TEST_F(WriterSession, OptionalGroupsTakeTheirRowsInOrder) {
  for (const int release : {6, 9, 16}) {
    SCOPED_TRACE(release);
    const std::string path =
        CreatePart(fmt::format("groups{}.CATPart", release), release, WithMaterial());
    ASSERT_EQ(Module::CreatePartNamedView({.name = "Top"}), 1);
    ASSERT_GT(Module::CreatePartAnnotation(AText()), 0);
    Close();
    const std::string bytes = test::ReadText(path);
    const std::vector<test::RawDirectoryRow> rows = test::ReadRawDirectory(AsBytes(bytes));
    // The sum is the 36 fixed rows, four for the materials, four for the camera, nine for the
    // annotations and the four that close the directory: 57.
    ASSERT_EQ(rows.size(), 36u + 4 + 4 + 9 + 4);
    struct Row {
      std::size_t position;
      std::string name;
      std::size_t size;
      std::uint32_t parent;
    };
    // Each property becomes 60 bytes shorter, but not at the same release: the materials' from 10,
    // the annotations' from 7. Index 9 tells the two limits apart, with 317 and 246.
    const std::size_t materialProperty = release < 10 ? 317 : 257;
    const std::size_t annotationProperty = release <= 6 ? 306 : 246;
    // A row at position p is parent number p + 2, so the storage at 36 is the parent 38 of the
    // three rows after it. Rows 37 and 41 are given their measured size, which leaves their name
    // and parent to be checked. The octal escape \3 ends before the C; a hex escape would take the
    // C and the A as digits.
    const Row want[] = {
        {36, "0_1220_46012467_138e", 180, 3},
        {37, "Cont_0_1220_46012467_138e", rows[37].data.size(), 38},
        {38, "\3CATStorageProperty", materialProperty, 38},
        {39, "\3CATPropertySets", 74, 38},
        {40, "22586154_96c_46d255ec_5ff", 190, 3},
        {41, "Cont_22586154_96c_46d255ec_5ff", rows[41].data.size(), 42},
        {42, "\3CATStorageProperty", 310, 42},
        {43, "\3CATPropertySets", 70, 42},
        {44, "ad82fa52_550_4435e9a9_949", 570, 3},
        {46, "\3CATStorageProperty", annotationProperty, 46},
    };
    for (const Row& row : want) {
      SCOPED_TRACE(row.position);
      const test::RawDirectoryRow& got = rows.at(row.position);
      EXPECT_EQ(got.name, row.name);
      EXPECT_EQ(got.data.size(), row.size);
      EXPECT_EQ(got.parent, row.parent);
    }
    // Each group keeps its own fixed times, as the body records' group among the fixed ones does:
    // the storage states its own and the one before it, its streams and property its own.
    const struct {
      std::size_t position;
      std::uint64_t own, before;
    } timed[] = {{20, 0x0665B01001C4AB99, 0x0664297001C4AB99},
                 {36, 0x226072E001C76BB4, 0x226072E001C76BB4},
                 {40, 0xB69A07F001C7E864, 0xB69A07F001C7E864},
                 {44, 0x4EF4897001C659FB, 0x4EE6319001C659FB}};
    // The materials' and the cameras' two values are equal, so the rows at 20 and 44 are the ones
    // that would reveal own and before in the wrong places.
    for (const auto& [position, own, before] : timed) {
      const std::array<std::uint64_t, 3> storage{own, before, before}, same{own, own, own};
      EXPECT_EQ(rows.at(position).stored, storage) << position;
      EXPECT_EQ(rows.at(position + 1).stored, same) << position + 1;
      EXPECT_EQ(rows.at(position + 2).stored, same) << position + 2;
    }
    for (const auto& [position, number] :
         {std::pair(36, 38), std::pair(40, 42), std::pair(44, 46)}) {
      // The storage's number lies seven bytes into its data, lowest byte first, and has to agree
      // with the parent that its children state: 38 for the row at 36.
      ByteCursor in(rows.at(position).data, ByteOrder::kBig);
      in.Skip(7);
      in.SetOrder(ByteOrder::kLittle);
      EXPECT_EQ(in.U16(), number) << position;
    }
    // 9202 + 4 * 23, with 912 for the materials, 932 for the cameras and 2152 for the annotations.
    const ByteView file = AsBytes(bytes);
    // The sum is 13290, and the second size of the file's opening must state it at each of the
    // three releases.
    EXPECT_EQ(ByteCursor(file.subspan(12, 4), ByteOrder::kBig).U32(), 9294u + 912 + 932 + 2152);
  }
  // The selection sets' one row, in the document's storage, has its own time thrice.
  const std::string path = CreatePart("sets.CATPart", 9);
  ASSERT_EQ(Module::CreateSelectionSet("Edges"), 1);
  Close();
  const std::vector<test::RawDirectoryRow> rows =
      test::ReadRawDirectory(AsBytes(test::ReadText(path)));
  const auto sets = std::ranges::find(rows, std::string("Cont_7274ec3a_ee0_4aaddbc8_40c"),
                                      &test::RawDirectoryRow::name);
  ASSERT_NE(sets, rows.end());
  EXPECT_EQ(sets->parent, 3u);
  EXPECT_EQ(sets->stored, (std::array<std::uint64_t, 3>{0xA79E6C1001CA3500, 0xA79E6C1001CA3500,
                                                        0xA79E6C1001CA3500}));
}

// The directory as the documents' templates state it, whatever the day: its times, the flag that
// ends each entry, and the preview as the last entry, in the root, where one is given.
TEST_F(WriterSession, DirectoryStatesTheTemplatesTimesFlagsAndPreview) {
  namespace times = directory_times;
  // The rows' times are compared in seconds here, so the templates' 64-bit values are converted
  // first.
  const auto seconds = [](std::uint64_t time) { return test::detail::UnixSeconds(time); };
  struct Case {
    const char* name;
    int release;
    bool preview;
    std::uint32_t flag;  // Of a sized entry.
  };
  for (const Case& c : {Case{"a.CATPart", 6, false, 1}, Case{"b.CATPart", 7, true, 0},
                        Case{"c.CATProduct", 16, true, 1}, Case{"d.CATProduct", 0, false, 1}}) {
    SCOPED_TRACE(c.name);
    const bool isPart = std::string_view(c.name).ends_with("Part");
    const std::string path =
        isPart ? CreatePart(c.name, c.release) : CreateProduct(c.name, c.release);
    const Bytes image = EncodeJpeg(RenderShaded({}));
    if (c.preview) {
      ASSERT_EQ(Module::SetPreview(image), status::kOk);
    }
    Close();
    const std::string text = test::ReadText(path);
    const ByteView file = AsBytes(text);
    const std::vector<test::RawDirectoryRow> rows = test::ReadRawDirectory(file);
    // The bool counts as one row: with a preview a part has 41 rows and a product 14.
    ASSERT_EQ(rows.size(), (isPart ? 40u : 13u) + c.preview);
    const times::DocumentTimes& own = isPart ? times::kPartTimes : times::kProductTimes;
    const auto expectTimes = [&](const test::RawDirectoryRow& row, const EntryTimes& want) {
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(row.times[i], seconds(want[i])) << test::detail::Shown(row.name) << " " << i;
    };
    expectTimes(rows[0], own.root);
    expectTimes(rows[1], own.document);
    expectTimes(rows[2], own.format);
    expectTimes(rows[3], own.tolerances);
    expectTimes(rows[8], own.indexStreams);
    if (isPart) {
      expectTimes(rows[9], times::kPartContainers[0].storage);
      expectTimes(rows[11], times::kPartContainers[0].property);
      expectTimes(rows[33], times::kPartContainers[7].storage);
    }
    // A part's entry without data ends with 0 whatever the release, while a product's entries take
    // the case's flag with or without data.
    for (const test::RawDirectoryRow& row : rows)
      EXPECT_EQ(row.lastField, row.data.empty() && isPart ? 0 : c.flag)
          << test::detail::Shown(row.name);

    // The root's property closes the directory, or comes just before the preview; the link
    // that ends the last entry is the block's length.
    const std::size_t block = ByteCursor(file.subspan(12, 4), ByteOrder::kBig).U32();
    // Counting back from the end finds the same row either way: for a part, 40 - 1 - 0 and 41 - 1
    // - 1 are both 39.
    const std::size_t rootProperty = rows.size() - 1 - c.preview;
    EXPECT_TRUE(rows[rootProperty].name.ends_with("CATStorageProperty"));
    EXPECT_EQ(rows[rootProperty].parent, 2u);
    EXPECT_EQ(rows[rootProperty - 1].parent, 3u);  // The document's property sets end with 2.
    EXPECT_EQ(ByteCursor(file.last(12).first(4), ByteOrder::kBig).U32(), block);
    if (!c.preview) continue;
    // The preview's entry takes 208 bytes: its name has no unit before it.
    EXPECT_EQ(block, (isPart ? 9294u : 2944u) + 208);
    EXPECT_EQ(rows.back().name, "CATPreview");
    EXPECT_EQ(rows.back().parent, 2u);
    expectTimes(rows.back(), times::Same(times::kPreview));
    // Four bytes stand before the image in the entry's data; after them the JPEG must be, byte for
    // byte, what SetPreview was given.
    EXPECT_EQ(Bytes(rows.back().data.begin() + 4, rows.back().data.end()), image);
  }
}

// The links-not-updated set closes the part's property sets: the plain part's eight containers
// whatever optional groups it holds, annotations included.
TEST_F(WriterSession, APartListsItsEightUnlinkedContainersWhateverItHolds) {
  // The expected tail is built once, as it is the same for each release and variant below. A name
  // is a 16-bit length and its characters without a terminator, but the texts in the list have a
  // 32-bit length.
  ByteWriter tail;
  const auto name = [&](std::string_view text) {
    tail.U16(static_cast<std::uint16_t>(text.size()));
    tail.Raw(AsBytes(text));
  };
  name("CATContainerLinksUpdateInformation");
  tail.U32(3);
  name("CATContainersForLinksNotUpdated");
  tail.U32(12);
  const std::vector<std::string_view> listed{
      "AppliCont",      "CATCompoundCont",      "CGMGeom",    "CATMFBRP",
      "CATSeeBodyCont", "CATBRepModeContainer", "CATStdCont", "CATCGRCont"};
  tail.U32(static_cast<std::uint32_t>(listed.size()));
  for (const std::string_view container : listed) {
    tail.U32(14);
    tail.U32(static_cast<std::uint32_t>(container.size()));
    tail.Raw(AsBytes(container));
  }
  name("NbCATContainersForLinksNotUpdated");
  tail.U32(2);
  // This 8 repeats the length of the list above, so a change to the list has to change it too.
  tail.U16(8);
  name("NbCATContainersForLinksUpdatedWithErrors");
  tail.U32(2);
  tail.U16(0);
  const Bytes expected = tail.Release();

  int saved = 0;
  for (int release = 10; release <= 16; ++release) {
    for (const bool optional : {false, true}) {
      SCOPED_TRACE(fmt::format("V5R{} {}", 10 + release, optional ? "M/C/S" : "plain"));
      const std::string path = CreatePart(fmt::format("unlinked{}.CATPart", saved++), release,
                                          optional ? WithMaterial() : ApiRecord{});
      if (optional) {
        ASSERT_EQ(Module::CreatePartNamedView({.name = "Top"}), 1);
        ASSERT_EQ(Module::CreateSelectionSet("Edges"), 1);
      }
      // Both variants get an annotation; the optional one also has a material, a view and a
      // selection set. Neither the tail nor the total of 830 bytes may move with them.
      ASSERT_GT(Module::CreatePartAnnotation(AText()), 0);
      Close();
      v5::C5File file;
      ASSERT_EQ(file.Open(path), 0);
      const Bytes sets = file.ReadStream(file.FindPropertySets());
      EXPECT_EQ(sets.size(), 830u);
      // Taking the last bytes of a span needs at least that many in it, so a shorter stream must
      // stop the test here.
      ASSERT_GE(sets.size(), expected.size());
      EXPECT_EQ(Hex(ByteView(sets).last(expected.size())), Hex(expected));
    }
  }
}

// A fixed link in its identity form, as the document-property stream writes it: the locator as
// octet items, then its k and m.
std::string IdentityLink(std::string_view guid, std::string_view name, std::uint32_t k,
                         std::uint16_t m) {
  const std::string_view extension = "feat";
  ByteWriter locator;
  locator.Raw({0x11, 0x03});
  // Two hex digits make one octet, so the identifier has to be given without separators.
  for (std::size_t i = 0; i < guid.size(); i += 2)
    locator.U8(static_cast<std::uint8_t>(std::stoi(std::string(guid.substr(i, 2)), nullptr, 16)));
  locator.Raw({0, 0, 0, 0, 5});
  locator.Raw(AsBytes(std::string_view("CATIA")));
  // Each length counts what follows it: 17 fixed bytes after the first and 9 after the second,
  // plus the two texts. For MechMod.feat the texts take 4 + 12 = 16, which gives 33 and 25. A
  // field added after the second length would raise both.
  const auto both = static_cast<std::uint32_t>(extension.size() + name.size());
  locator.U32(17 + both);
  locator.U8(5);
  locator.Raw(AsBytes(std::string_view("DocId")));
  locator.U16(static_cast<std::uint16_t>(9 + both));
  locator.Raw({1, 4});
  locator.Raw(AsBytes(std::string_view("File")));
  locator.U8(static_cast<std::uint8_t>(extension.size()));
  locator.Raw(AsBytes(extension));
  locator.U16(static_cast<std::uint16_t>(name.size()));
  locator.Raw(AsBytes(name));
  const Bytes octets = locator.Release();

  ByteWriter out;
  out.Raw({0xE0, 2, 0, 0, 0, 0, 0x22, 2, 0, 0, 0, 0xE0, 3, 0, 0, 0, 0, 0x22});
  out.U32(static_cast<std::uint32_t>(octets.size()));
  // The count written before the items is of octets, not of bytes: the locator of MechMod.feat has
  // 65 octets, which take 195 bytes here.
  for (const std::uint8_t b : octets) out.Raw({0x3B, 0x01, b});
  out.Raw({0x9F, 0x22, 0, 0, 0, 0, 0x22, 0, 0, 0, 0, 0x23});
  out.U32(k);
  out.U8(0x21);
  out.U16(m);
  out.Raw({0x21, 0, 0, 0x9F});
  return Hex(out.View());
}

TEST_F(WriterSession, DocumentPropertiesHoldTheFixedIdentityLinks) {
  // The releases lie on both sides of index 7, where StorageProperty shows an identifier packed
  // into sixteen bytes. The links keep one item for each octet at all four.
  for (const int release : {0, 6, 10, 16}) {
    SCOPED_TRACE(release);
    const std::string part = CreatePart(fmt::format("links{}.CATPart", release), release);
    Close();
    v5::C5File file;
    ASSERT_EQ(file.Open(part), 0);
    const Bytes partLinks = file.ReadStream("CATDocumentProperty");
    EXPECT_TRUE(Contains(partLinks,
                         IdentityLink("09DC64110000011E35DC47A100000001", "MechMod.feat", 14, 0)));
    EXPECT_TRUE(Contains(
        partLinks, IdentityLink("809BE8250000584B36FA40D80008119E", "CATHybridShape.feat", 12, 0)));
    EXPECT_TRUE(Contains(
        partLinks, IdentityLink("09DC64110000011835DC4AA700000001", "ProductModel.feat", 6, 1)));
    EXPECT_TRUE(Contains(partLinks,
                         IdentityLink("8086F01C00006EF135DAEBC0000B71B7", "Literals.feat", 6, 0)));

    // Without components the product's model link keeps its k of 4.
    const std::string product = CreateProduct(fmt::format("links{}.CATProduct", release), release);
    Close();
    ASSERT_EQ(file.Open(product), 0);
    EXPECT_TRUE(
        Contains(file.ReadStream("CATDocumentProperty"),
                 IdentityLink("09DC64110000011835DC4AA700000001", "ProductModel.feat", 4, 1)));
  }
}

}  // namespace
}  // namespace quilmora::writer
