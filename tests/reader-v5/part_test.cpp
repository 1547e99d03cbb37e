// part_test.cpp: single parts through the loaded library.
#include <map>

#include "library_fixture.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/throw_count.h"

namespace quilmora::reader {
namespace {

using Part = LibraryTest;
using ClassCounts = std::map<PK_CLASS_t, int>;

// An entity without the colour attribute gives an empty vector, so comparing it with an RGB triple
// simply fails. With several such attributes only the first is read.
std::vector<double> ColourOf(PK_ENTITY_t entity) {
  const auto found = AskList(PK_ENTITY_ask_attribs, entity, Ask(PK_ATTDEF_find, PK_ATTDEF_colour));
  return found.empty() ? std::vector<double>()
                       : AskList<double>(PK_ATTRIB_ask_doubles, found[0], 0);
}

// The rows share one fixture and run in the order of the table. The ones that change a setting
// never restore it, so a row added after them meets a broken host.
TEST_F(Part, EachFailureHasItsCode) {
  const os::Path plate = Plate(), good = folder_ / "out.x_t";
  const os::Path empty = test::WritePart(folder_ / "Empty.CATPart", [] {});
  test::WriteText(folder_ / "Text.CATPart", "not a document");
  const struct {
    const char* name;
    os::Path input, output;
    int code;
    // The default lets a row leave the fifth member out; such a row changes nothing before its
    // translation.
    std::function<void()> prepare = [] {};
  } cases[] = {
      {"no input", "", good, TVX_INPUT_NOT_FOUND},
      {"missing input", folder_ / "Absent.CATPart", good, TVX_INPUT_NOT_FOUND},
      {"other kind of file", folder_ / "Text.CATPart", good, TVX_INPUT_NOT_SUPPORTED},
      {"no output", plate, "", TVX_BAD_OUTPUT_PATH},
      {"no file name", plate, folder_ / "", TVX_BAD_OUTPUT_PATH},
      {"forbidden character", plate, folder_ / "a|b.x_t", TVX_BAD_OUTPUT_PATH},
      {"missing folder", plate, folder_ / "absent/a.x_t", TVX_BAD_OUTPUT_PATH},
      {"nothing shown", empty, good, TVX_NOTHING_TO_TRANSLATE},
      {"no components", test::WriteProduct(folder_ / "None.CATProduct", {}), good,
       TVX_EMPTY_PRODUCT},
      // From here on, each keeps what those before it have broken.
      {"host has no session", plate, good, TVX_KERNEL_NOT_STARTED,
       [&] { options_.kernelSession = ZQM_HOST_HOLDS_SESSION; }},
      {"no schema", plate, good, TVX_NO_SCHEMA_FOLDER,
       [&] {
         // The temporary folder stands in for an installation without a schema. The row before has
         // left the kernel session missing as well, so this code can come back only if the schema
         // is looked for before the session.
         AMBRISK(ZQM_SetInstallationFolder)
         (folder_.GetPath().c_str());
       }},
      {"no catalogue", plate, good, TVX_NO_MESSAGE_CATALOGUE,
       [&] {
         // The schema folder is still wrong here, so the expected code also fixes that the
         // catalogue is checked before the schema.
         AMBRISK(ZQM_SetErrorMessageFileDirectory)
         (folder_.GetPath().c_str());
       }},
      // The output and the options are checked before the catalogue is read.
      {"no output nor catalogue", plate, "", TVX_BAD_OUTPUT_PATH},
      {"nothing chosen nor catalogue", plate, good, TVX_NOTHING_TO_TRANSLATE,
       [&] { options_ = {}; }},
  };
  for (const auto& row : cases) {
    // This must come before the translation, as it sets up the failure that the row expects.
    row.prepare();
    EXPECT_EQ(TranslateToFile(row.input, row.output), row.code) << row.name;
    // The path of the good output is looked at even in rows that ask for another one, so a file
    // left by any row so far is noticed.
    EXPECT_FALSE(std::filesystem::exists(good)) << row.name;
  }
  EXPECT_EQ(AMBRISK(ZQM_ValidateInputFile)(nullptr), TVX_NULL_ARGUMENT);
  // One return value carries either an error or the kind of document. The kind is found although
  // the schema and catalogue folders set above are still wrong.
  EXPECT_EQ(AMBRISK(ZQM_ValidateInputFile)(plate.c_str()), ZQM_IS_PART);
}

// Damage that leaves the list of shown bodies naming a record that is gone is named as such.
TEST_F(Part, AListOfShownBodiesThatNamesAMissingRecordIsDamage) {
  const os::TemporaryFolder apart;  // The damaged file obeys no rule of real files.
  const os::Path path = test::WritePart(apart / "Shown.CATPart", [] {});
  Bytes bytes;
  // The file helpers return something that is true on failure, hence the negated assertion.
  ASSERT_FALSE(os::ReadFile(path, bytes));
  // The span points into `bytes`, so writing through it edits the file image in place. `bytes`
  // must not be resized before it is written back, and the container keeps its length.
  const std::span<std::uint8_t> shown = test::StoredContainer(bytes, "CATSeeBodyCont");
  // One list of one body, record 999; the other lists empty.
  const std::uint8_t lists[] = {1, 0, 0, 0, 0xE7, 3, 0, 0, 0, 0, 0, 0};
  // Without this room the copy below would run past the container into whatever follows it.
  ASSERT_GE(shown.size(), std::size(lists));
  std::ranges::copy(lists, shown.begin());
  ASSERT_FALSE(os::WriteFile(path, bytes));
  EXPECT_EQ(TranslateToFile(path, apart / "out.x_t"), TVX_INPUT_NOT_SUPPORTED);
  // The code alone would also fit a file of a wrong kind; the message shows that the missing
  // record was the reason.
  EXPECT_NE(losses_.find("its list of shown bodies names record 999, which the file does not hold"),
            std::string::npos)
      << losses_;
}

// Two runs fail in different ways, and the old text is read once after both, so neither may have
// emptied or replaced the file.
TEST_F(Part, AFullDiskOrAClosedDocumentLeavesTheOldFile) {
  const os::Path plate = Plate(), file = folder_ / "out.x_t";
  test::WriteText(file, "old");
  {
    // The disk is full only within this scope; the block ends it before the next step.
    const test::FullDisk full(100);
    EXPECT_EQ(TranslateToFile(plate, file), TVX_OUTPUT_NOT_WRITTEN);
  }
  // Stopping the session closes the document, so the bare translate call that follows has nothing
  // to work on and must say so with a code.
  AMBRISK(ZQM_StopCATIAV5Session)();
  EXPECT_EQ(AMBRISK(ZQM_Translate)(), TVX_INPUT_NOT_SUPPORTED);
  EXPECT_EQ(test::ReadText(file), "old");
}

// Nothing is carried from one document to the next. The sanitizer build also finds at exit
// whatever memory any of them leaked. No real document throws an exception: what a reader expects
// to meet, a record that must wait or a loop to close with a wider gap, is an answer, and the
// unwinding that an exception costs was a tenth of a large import.
TEST_F(Part, TheWholeCorpusImportsInOneProcess) {
  SKIP_WITHOUT_CORPUS();
  // Not each build can count exceptions; where it cannot, the check for zero is left out and the
  // rest still runs.
  const bool counts = test::CountsThrows();
  for (const char* kind : {"part", "product"}) {
    for (const test::CorpusCase& real : test::CorpusCases(kind)) {
      const os::Path output = folder_ / "out.x_t";
      // The counter runs on through the whole process, so only the difference over one translation
      // tells which document threw.
      const long thrown = test::ThrowsSoFar();
      EXPECT_EQ(TranslateToFile(real.path, output), TVX_OK) << real.path;
      if (counts) {
        EXPECT_EQ(test::ThrowsSoFar() - thrown, 0) << real.path;
      }
      AMBRISK(ZQM_StopCATIAV5Session)();
      // Removal succeeds only if a file was there. It also clears the shared path, so the next
      // document cannot pass on the output of this one.
      EXPECT_TRUE(std::filesystem::remove(output)) << real.path;
      // Losses are dropped without a check: this run asks for a good code and no exceptions, not
      // for a complete result.
      losses_.clear();
    }
  }
}

TEST_F(Part, ALaterReleaseIsRefused) {
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& later : test::CorpusCases("later release"))
    EXPECT_EQ(Open(later.path), TVX_RELEASE_NOT_SUPPORTED) << later.path;
}

// A fitting extension stays with its letter case, one that names the other format is replaced, and
// a foreign one is kept with the right one added: `b.step` becomes `b.step.xmt_txt`. In `v1.2/c`
// the dot belongs to the folder and must not count as an extension.
TEST_F(Part, TheOutputsExtensionFitsItsFormat) {
  const struct {
    const char* asked;
    int binary;
    const char* written;
  } cases[] = {{"Mod\xC3\xA8le.X_T", 0, "Mod\xC3\xA8le.X_T"},
               {"a.x_t", 1, "a.xmt_bin"},
               {"b.step", 0, "b.step.xmt_txt"},
               {"v1.2/c", 0, "v1.2/c.xmt_txt"}};
  // The folder has to exist beforehand, since an output in a missing folder is refused with
  // TVX_BAD_OUTPUT_PATH.
  std::filesystem::create_directory(folder_ / "v1.2");
  // Each of these starts and stops a kernel session of the library's own.
  for (const auto& row : cases) {
    output_.binary = row.binary;
    EXPECT_EQ(TranslateToFile(Plate(), folder_ / row.asked), TVX_OK);
    EXPECT_NE(
        test::ReadText(folder_ / row.written).find(row.binary ? "FORMAT=binary" : "FORMAT=text"),
        std::string::npos);
    // True again after the run means that the library has stopped the session it started.
    EXPECT_TRUE(translation::KernelSession::NeedsOwnKernelSession());
  }
}

TEST_F(Part, ADrilledPlateIsExactAndArrivesInTheHostsSession) {
  // With the host's session running, the bodies arrive as tags in it and can be asked about
  // directly.
  ASSERT_TRUE(session_.StartKernelSession());
  // The current partition is noted first, because the translation has to leave the host with the
  // same one.
  const PK_PARTITION_t partition = Ask(PK_SESSION_ask_curr_partition);
  const Bodies bodies = TranslateToTags(Plate());
  EXPECT_EQ(Ask(PK_SESSION_ask_curr_partition), partition);
  // Equal lists mean that the partition holds the returned bodies and nothing else, so no helper
  // body was left behind.
  ASSERT_EQ(AskList(PK_PARTITION_ask_bodies, partition), bodies);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(IsSolid(bodies[0]));
  EXPECT_NEAR(VolumeOf(bodies[0]), test::kPlateVolume, 1e-3);
  EXPECT_EQ(NameOf(bodies[0]), "PartBody");
  EXPECT_EQ(ColourOf(bodies[0]), (std::vector{0.0, 0.0, 1.0}));
  EXPECT_EQ(losses_, "");

  ClassCounts surfaces, curves;
  int redAndClear = 0;
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, bodies[0])) {
    PK_SURF_t surface = 0;
    // The null argument says that the orientation is not wanted, only the surface.
    PK_FACE_ask_oriented_surf(face, &surface, nullptr);
    ++surfaces[Ask(PK_ENTITY_ask_class, surface)];
    // The comparison adds 0 or 1. Colour and name must be on the same face, so a red face with
    // another name does not count.
    redAndClear +=
        ColourOf(face) == std::vector{1.0, 0.0, 0.0} && NameOf(face).starts_with("QNR:T40");
  }
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, bodies[0])) {
    // An edge with a precision above zero would be a tolerant one, and the plate is simple enough
    // to need none.
    EXPECT_EQ(Ask<double>(PK_EDGE_ask_precision, edge), 0);
    ++curves[Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge).curve_class];
  }
  // Six planes bound the plate and one cylinder is the hole. The edges below agree: 12 lines of
  // the box and 2 circles, one at either end of the hole.
  EXPECT_EQ(surfaces, (ClassCounts{{PK_CLASS_plane, 6}, {PK_CLASS_cyl, 1}}));
  EXPECT_EQ(curves, (ClassCounts{{PK_CLASS_line, 12}, {PK_CLASS_circle, 2}}));
  EXPECT_EQ(redAndClear, 1);
}

TEST_F(Part, OptionsChooseTheBodies) {
  const os::Path part = test::WritePart(folder_ / "Two.CATPart", [] {
    test::MakeDrilledPlate();
    test::MakeHiddenHollowCube();
  });
  const ReaderTranslationOptions usual = options_;
  // The assignment yields `options_` itself, so the change starts from the usual options and lands
  // in the member that the translation uses. No call inherits the change of the one before.
  const auto countWith = [&](auto change) {
    change(options_ = usual);
    return TranslateToTags(part).size();
  };
  static constexpr int kLayers[] = {3, 7};
  EXPECT_EQ(countWith([](auto& o) { o.visibilityMode = ZQM_SHOWN_AND_HIDDEN; }), 2u);
  // Leaving out surfaces loses nothing, as the shown body is a solid; leaving out solids below
  // loses it.
  EXPECT_EQ(countWith([](auto& o) { o.surfaces = 0; }), 1u);
  EXPECT_EQ(countWith([](auto& o) { o.solids = 0; }), 0u);
  // Only the first `layerCount` entries are read: with 1 the filter is layer 3 alone and nothing
  // passes, with 2 it includes layer 7, where the plate lies.
  EXPECT_EQ(countWith([](auto& o) { o.layers = kLayers, o.layerCount = 1; }), 0u);
  EXPECT_EQ(countWith([](auto& o) { o.layers = kLayers, o.layerCount = 2; }), 1u);
  // The joined solid has 7 faces but 8 sheets go out, and below there are 18 edge curves for its
  // 14 edges. Both fit a hole stored as two half cylinders: 6 + 2 faces, and 12 lines, 4 half
  // circles and 2 seams.
  EXPECT_EQ(countWith([](auto& o) { o.bodyMode = ZQM_SEPARATE_SHEETS; }), 8u);
  EXPECT_EQ(countWith([](auto& o) { o.bodyMode = ZQM_COMBINE_REGIONS; }), 1u);
  // Assigning a fresh value clears the other choices too, solids included, so the curves are all
  // that is asked for.
  EXPECT_EQ(countWith([](auto& o) { o = {.edgeCurves = 1}; }), 18u);
  EXPECT_EQ(losses_, "");

  (options_ = usual).visibilityMode = ZQM_HIDDEN_ONLY;
  const Bodies hollow = TranslateToTags(part);
  ASSERT_EQ(hollow.size(), 1u);
  EXPECT_NEAR(VolumeOf(hollow[0]), 992, 1e-6);
  EXPECT_TRUE(NameOf(AskList(PK_BODY_ask_faces, hollow[0])[0]).starts_with("QNR:V0"));
}

TEST_F(Part, SheetsFaceOutOfTheirSolid) {
  options_.bodyMode = ZQM_SEPARATE_SHEETS;
  // `at` throws on an empty list, so a failed translation ends the test here instead of reading
  // past the end.
  const PK_FACE_t bottom = AskList(PK_BODY_ask_faces, TranslateToTags(Plate()).at(0)).at(0);
  PK_SURF_t plane = 0;
  bool sense = false;
  ASSERT_EQ(PK_FACE_ask_oriented_surf(bottom, &plane, &sense), PK_ERROR_no_errors);
  // The outward normal of the bottom points down. If the face runs with its plane, the axis must
  // be -z; if it runs against it, the axis is +z and the face turns it round.
  EXPECT_EQ(Ask<PK_PLANE_sf_t>(PK_PLANE_ask, plane).basis_set.axis.z, sense ? -1 : 1);
}

// A large skin keeps its shape, sewn or not. A face that is flat over most of it, and whose knots
// run to many times its size in metres, is no plane: its corners stay where they rise. One that is
// flat all over keeps its edges where they are, though its parameters run unevenly.
TEST_F(Part, AWideSkinKeepsItsShape) {
  const struct {
    double side, rise, pull;
  } cases[] = {{2e4, 1.35, 0}, {4e5, 1.35, 0}, {2e4, 0, 700}};
  // Three skins in two modes make six runs, and each writes its part anew under the same name.
  for (const auto& [side, rise, pull] : cases)
    for (const int mode : {ZQM_SEW_FACES, ZQM_SEPARATE_SHEETS}) {
      SCOPED_TRACE(testing::Message()
                   << side << " mm, rise " << rise << ", pull " << pull << ", mode " << mode);
      options_.bodyMode = mode;
      const os::Path part = test::WritePart(
          folder_ / "Skin.CATPart", [&] { test::MakeSkinWithRaisedCorners(side, rise, pull); });
      EXPECT_EQ(TranslateToFile(part, folder_ / "skin.x_t"), TVX_OK);
      // The check also empties the losses, so that the second translation of the same part starts
      // with none.
      EXPECT_EQ(std::exchange(losses_, ""), "");
      const Bodies bodies = TranslateToTags(part);
      ASSERT_EQ(bodies.size(), 1u);
      const Box3 box = FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, bodies[0]));
      // The kernel measures in metres, the part in millimetres. For side 20000 and pull 700 the
      // box must run from 700 to 19300 in x.
      EXPECT_NEAR(box.low.x * 1000, pull, 1e-3);
      EXPECT_NEAR(box.high.x * 1000, side - pull, 1e-3);
      // A skin wrongly taken for a plane would lose its corners and show a top of 0 instead of
      // 1.35.
      EXPECT_NEAR(box.high.z * 1000, rise, 1e-3);
    }
}

TEST_F(Part, ALostFaceIsReportedAndCounted) {
  // The callback is a plain function pointer, so its lambda can capture nothing and reaches the
  // row only because it is static.
  static TranslationSummaryRow solids;
  AMBRISK(ZQM_SetSummaryFnPtr)([](int, const TranslationSummaryRow* rows) { solids = rows[0]; });
  const Bodies bodies =
      TranslateToTags(test::WritePart(folder_ / "Torn.CATPart", test::MakeTornBox));
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(IsSheet(bodies[0]));
  EXPECT_EQ(losses_,
            "body \"Solid.1\" (5 faces in \"Torn_SHEETS\"): A face could not be trimmed to its "
            "boundary and was left out.\n"
            "body \"Solid.1\": Faces of a solid are missing.\n"
            "body \"Solid.1\": A solid could not be closed and was written as sheets.\n");
  // A solid that went out as sheets counts as failed, not as translated, although a body did
  // arrive.
  EXPECT_EQ(std::tuple(solids.found, solids.translated, solids.failed), std::tuple(1, 0, 1));
}

TEST_F(Part, TheSheetsBesideAVolumesSolidGoOutEachAloneAndUnnamed) {
  const Bodies bodies =
      TranslateToTags(test::WritePart(folder_ / "Mixed.CATPart", test::MakeCubeBesideTwoTornBoxes));
  std::vector<std::string> solids, sheets;
  // The conditional picks the vector itself, so the name goes to one of the two lists in the order
  // of the bodies.
  for (const PK_BODY_t body : bodies) (IsSheet(body) ? sheets : solids).push_back(NameOf(body));
  EXPECT_EQ(solids, std::vector<std::string>{"PartBody"});
  // Two entries mean that the sheets of the torn boxes were not joined into one body.
  EXPECT_EQ(sheets, (std::vector<std::string>{"", ""}));
}

// A cube beside one whose cavity is itself, which the kernel cannot cut: the lumps of that one
// lead the solid, and the loss is said.
TEST_F(Part, LumpsWhoseCavitiesCouldNotBeCutLeadTheirSolid) {
  const Bodies bodies = TranslateToTags(
      test::WritePart(folder_ / "Hollowed.CATPart", test::MakeCubeBesideOneHollowedByItself));
  ASSERT_EQ(bodies.size(), 1u);
  const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, bodies[0]);
  // Three times the six faces of a cube: the one beside, the hollowed one, and its cavity as a
  // lump of its own.
  ASSERT_EQ(faces.size(), 18u);
  PK_BOX_t first{};
  ASSERT_EQ(PK_TOPOL_find_box(faces.front(), &first), PK_ERROR_no_errors);
  // The box is in metres, so the first face must end before x = 11 mm; this is what tells which
  // lump leads.
  EXPECT_LT(first.high.x, 0.011);
  EXPECT_EQ(losses_,
            "body \"Solid.1\", a volume: The cavities of a solid could not be cut out; they were "
            "written as solids of their own.\n");
}

TEST_F(Part, AFaceThatDamageMovedFarIsNotKnittedToItsNeighbours) {
  const Bodies bodies =
      TranslateToTags(test::WritePart(folder_ / "Lifted.CATPart", test::MakeLiftedLid));
  // An empty result would pass the loop below unchecked. How many sheets there are is left open.
  ASSERT_FALSE(bodies.empty());
  for (const PK_BODY_t body : bodies) {
    EXPECT_TRUE(IsSheet(body));
    for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, body))
      EXPECT_LE(Ask<double>(PK_EDGE_ask_precision, edge), 1e-3);
  }
  EXPECT_NE(losses_.find("A solid could not be closed and was written as sheets"),
            std::string::npos)
      << losses_;
}

TEST_F(Part, WiresAndPointsBecomeBodiesOrValues) {
  const os::Path part = test::WritePart(folder_ / "Wires.CATPart", test::MakeWireframe);
  // By default wires and points are not translated, so a part with nothing else gives no body.
  EXPECT_TRUE(TranslateToTags(part).empty());

  options_.points = options_.compositeCurves = 1;
  const Bodies bodies = TranslateToTags(part);
  ASSERT_EQ(bodies.size(), 4u);
  // `VolumeOf` scales cubic metres to cubic millimetres, by 1e9. A length needs only 1e3, so 1e6
  // is divided out: 0.008 m reads as 8 mm.
  EXPECT_NEAR(VolumeOf(bodies[0]) / 1e6, 8, 1e-6);  // Of a wire, its length.
  // A quarter turn of radius 3 is 3 * pi / 2 long, the same arc that is listed below with 3, 0 and
  // 90.
  EXPECT_NEAR(VolumeOf(bodies[1]) / 1e6, 1.5 * kPi, 1e-6);
  EXPECT_NEAR(Ask<PK_BOX_t>(PK_TOPOL_find_box, bodies[2]).high.y, 0.0015, 1e-6);
  EXPECT_EQ(TypeOf(bodies[3]), PK_BODY_type_minimum);
  EXPECT_EQ(NameOf(bodies[3]), "Wires_WIRES");

  // Values by kind of wire; key 0 is used here for the axis systems. Filling it with `assign`
  // copies the numbers, so they can still be read after the callbacks have returned.
  static std::map<int, std::vector<double>> listed;
  AMBRISK(SetWireframeInfoFnPtr)
  ([](const WireframeInfoList* list) {
    for (const WireframeEntry& entry : std::span(list->entries, list->entryCount))
      for (const WireframeItem& item : std::span(entry.items, entry.itemCount))
        listed[item.kind].assign(item.values, item.values + item.valueCount);
  });
  AMBRISK(ZQM_SetAxisSystemsInfoFnPtr)
  ([](int count, const double* values, const int*, const char*, const char* const*, const double*) {
    listed[0].assign(values, values + 9 * count);
  });
  // The options still ask for points and curves, but once the host takes them as values no bodies
  // are made.
  EXPECT_TRUE(TranslateToTags(part).empty());
  AMBRISK(FreeWireframeInfoFnPtr)();
  // Nine numbers describe one system: its origin, then its first and second axis.
  EXPECT_EQ(listed[0], (std::vector<double>{10, 20, 30, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(listed[ZQM_WIRE_POINT], (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(listed[ZQM_WIRE_LINE], (std::vector<double>{0, 8, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(listed[ZQM_WIRE_ARC],
            (std::vector<double>{0, 1, 0, 0, 0, 1, 5, 0, 0, 0, 0, 5, 3, 0, 90}));
  EXPECT_EQ(listed[ZQM_WIRE_SPLINE].size(), 3u + 8 + 12);
}

TEST_F(Part, ACompositeOfNoMemberThatWentOutIsALoss) {
  static TranslationSummaryRow composites;
  AMBRISK(ZQM_SetSummaryFnPtr)
  ([](int, const TranslationSummaryRow* rows) { composites = rows[5]; });
  options_.compositeCurves = 1;
  EXPECT_TRUE(
      TranslateToTags(test::WritePart(folder_ / "Far.CATPart", test::MakeFarComposite)).empty());
  EXPECT_EQ(losses_,
            "body \"Curve.1\", a curve: A composite curve could not be made and was left out.\n");
  // Row 5 of the summary counts the composites, as row 0 counts the solids.
  EXPECT_EQ(std::tuple(composites.found, composites.translated, composites.failed),
            std::tuple(1, 0, 1));
}

// The host hears only of the axis systems whose frames the kernel made.
TEST_F(Part, AnAxisSystemThatTheKernelRefusesIsNotListed) {
  const os::Path part =
      test::WritePart(folder_ / "Stretched.CATPart", test::MakeStretchedAxisSystem);
  static std::vector<double> listed;
  // A static vector outlives the test, so when the test is repeated in one process the old list
  // could pass for the new one.
  listed.clear();
  AMBRISK(ZQM_SetAxisSystemsInfoFnPtr)
  ([](int count, const double* values, const int*, const char*, const char* const*, const double*) {
    listed.assign(values, values + 9 * count);
  });
  // Only what the callback receives matters here; the returned bodies are ignored.
  TranslateToTags(part);
  AMBRISK(ZQM_SetAxisSystemsInfoFnPtr)(nullptr);
  EXPECT_EQ(listed, (std::vector<double>{10, 20, 30, 1, 0, 0, 0, 1, 0}));
}

TEST_F(Part, CancellingEndsOneTranslationOnly) {
  static decltype(&ZQM_CancelTranslation) cancel;
  cancel = AMBRISK(ZQM_CancelTranslation);
  AMBRISK(ZQM_SetStatusMessageFnPtr)
  ([](const char* text, int done, int) {
    // Cancelling at the third face stops the run in the middle of a body, when part of the work is
    // already done.
    if (std::string_view(text) != "Face" || done != 3) return;
    EXPECT_EQ(cancel(1), TVX_OK);
    // A second request for the same run is refused, as that run is already being cancelled.
    EXPECT_EQ(cancel(1), TVX_FAILED);
  });
  const os::Path plate = Plate(), file = folder_ / "cancelled.x_t";
  EXPECT_TRUE(TranslateToTags(plate).empty());
  EXPECT_NE(losses_.find("cancelled"), std::string::npos);
  // A cancelled file output leaves no file behind, whole or partial.
  EXPECT_NE(TranslateToFile(plate, file), TVX_OK);
  EXPECT_FALSE(std::filesystem::exists(file));

  // With the callback still set, the runs below would cancel themselves too.
  AMBRISK(ZQM_SetStatusMessageFnPtr)(nullptr);
  EXPECT_EQ(TranslateToTags(plate).size(), 1u);
  // The same path as before: the cancelled run left nothing that stands in the way.
  EXPECT_EQ(TranslateToFile(plate, file), TVX_OK);
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(Part, QueriesDescribeTheOpenDocument) {
  const os::Path part = test::WritePart(folder_ / "All.CATPart", [] {
    test::MakeDrilledPlate();
    test::MakeHiddenHollowCube();
    test::MakeWireframe();
  });
  char version[ZQM_VERSION_TEXT_SIZE];
  // The version is read from the path alone, before any document is open; the counts and layers
  // below need the open one.
  ASSERT_EQ(AMBRISK(ZQM_GetVersion)(part.c_str(), version), TVX_OK);
  EXPECT_TRUE(std::string_view(version).starts_with("Version 5 Release 19")) << version;

  ASSERT_EQ(Open(part), TVX_OK);
  const auto count = [&](int visibility) {
    std::array<int, 7> n{};
    AMBRISK(ZQM_GetCATEntityCount)(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], visibility);
    return n;
  };
  EXPECT_EQ(count(1), (std::array{1, 1, 2, 0, 1, 1, 0}));
  EXPECT_EQ(count(2), (std::array{0, 0, 0, 0, 1, 1, 0}));
  int layerCount = 0, *layers = nullptr;
  ASSERT_EQ(AMBRISK(ZQM_GetLayers)(&layerCount, &layers), TVX_OK);
  // The library owns the array, so it is copied here and given back with ZQM_FreeLayers
  // afterwards.
  EXPECT_EQ(std::vector(layers, layers + layerCount), (std::vector{-1, 7}));
  AMBRISK(ZQM_FreeLayers)();
}

TEST_F(Part, EventLinesFrameOnlyASuccessfulRun) {
  static std::string lines;
  AMBRISK(ZQM_SetLogTranslationEventFnPtr)([](const char* line) { lines += line; });
  EXPECT_EQ(TranslateToFile(Plate(), folder_ / "out.x_t"), TVX_OK);
  EXPECT_TRUE(lines.starts_with("TTB \n0C1F1 \n TLD : ") && lines.ends_with("1C1F1\nTTE \n"))
      << lines;
  lines.clear();
  EXPECT_EQ(TranslateToFile(Plate(), ""), TVX_BAD_OUTPUT_PATH);
  // A refused run may log other lines, but never the closing one, so a host can take that line as
  // the sign of success.
  EXPECT_EQ(lines.find("TTE"), std::string::npos);
  AMBRISK(ZQM_SetLogTranslationEventFnPtr)(nullptr);
}

// The writer makes neither a display mesh nor a picture, and only simple surfaces.
TEST_F(Part, RealPartsFillTheBoxOfTheirDisplayMesh) {
  SKIP_WITHOUT_CORPUS();
  static int announced, sent;
  // The first callback adds up the meshes promised, the second counts those delivered, and the
  // last one reports a status of 1.
  AMBRISK(ZQM_SetMeshFnPtrs)
  ([](int count, const char*, int, const double*) { announced += count; },
   [](const float*, const float* const*, const int*) { ++sent; },
   [](short* status) { *status = 1; });
  options_.tessellation = 1;
  const std::vector<test::CorpusCase> cases = test::CorpusCases("part");
  constexpr std::size_t kStride = 12;
  // Every twelfth part is taken, the first included, to keep the run short.
  for (std::size_t i = 0; i < cases.size(); i += kStride) {
    SCOPED_TRACE(cases[i].path);
    Box3 box;
    // The box grows over all bodies of the part, since the display mesh covers the whole part too.
    for (const PK_BODY_t body : TranslateToTags(cases[i].path))
      box.Add(FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, body)));
    for (const int axis : {0, 1, 2}) {
      EXPECT_NEAR(box.low[axis] * 1000, cases[i].box->low[axis], cases[i].boxTolerance);
      EXPECT_NEAR(box.high[axis] * 1000, cases[i].box->high[axis], cases[i].boxTolerance);
    }
    EXPECT_EQ(std::exchange(losses_, ""), "");
  }
  // Without this, equal counts of zero would pass as success.
  EXPECT_GT(sent, 0);
  EXPECT_EQ(sent, announced);

  ASSERT_EQ(AMBRISK(ZQM_GetPreview)(cases[0].path.c_str(), (folder_ / "a.b.png").c_str()), TVX_OK);
  // Only the last extension is exchanged, so `a.b.png` becomes `a.b.jpeg`. The two bytes are those
  // that open a JPEG file.
  EXPECT_TRUE(test::ReadText(folder_ / "a.b.jpeg").starts_with("\xFF\xD8"));
}

// A document translated once is read without its display mesh's triangles unless they are to be
// streamed; the colours it keeps must give the same file, and it cannot be translated or asked
// about again.
TEST_F(Part, ADocumentTranslatedOnceGivesTheSameFileAndOnlyOnce) {
  SKIP_WITHOUT_CORPUS();
  const std::vector<test::CorpusCase> cases = test::CorpusCases("part");
  ASSERT_FALSE(cases.empty());
  constexpr std::size_t kStride = 20;
  // One path for both, since the file names itself.
  const os::Path file = folder_ / "out.x_t";
  for (std::size_t i = 0; i < cases.size(); i += kStride) {
    SCOPED_TRACE(cases[i].path);
    AMBRISK(ZQM_SetDocumentUse)(ZQM_DOCUMENT_KEPT);
    ASSERT_EQ(TranslateToFile(cases[i].path, file), TVX_OK);
    const std::string kept = test::ReadText(file);
    // A kept document can be translated again without opening it anew.
    EXPECT_EQ(AMBRISK(ZQM_Translate)(), TVX_OK);
    int count = 0, *layers = nullptr;
    EXPECT_EQ(AMBRISK(ZQM_GetLayers)(&count, &layers), TVX_OK);
    AMBRISK(ZQM_FreeLayers)();

    // The use has to be set before the document is opened, because it decides what is read from
    // it.
    AMBRISK(ZQM_SetDocumentUse)(ZQM_TRANSLATED_ONCE);
    ASSERT_EQ(TranslateToFile(cases[i].path, file), TVX_OK);
    // A plain truth check keeps a mismatch from printing two whole files.
    EXPECT_TRUE(test::ReadText(file) == kept);
    EXPECT_EQ(AMBRISK(ZQM_Translate)(), TVX_FAILED);
    // What the document held is no longer to be asked about.
    EXPECT_EQ(AMBRISK(ZQM_GetLayers)(&count, &layers), TVX_FAILED);
  }

  // A streamed mesh is kept whole.
  static int sent;
  AMBRISK(ZQM_SetMeshFnPtrs)
  ([](int, const char*, int, const double*) {},
   [](const float*, const float* const*, const int*) { ++sent; },
   [](short* status) { *status = 1; });
  options_.tessellation = 1;
  // The loop has left the library set to translate once, so this shows that streaming alone keeps
  // the mesh.
  EXPECT_FALSE(TranslateToTags(cases[0].path).empty());
  EXPECT_GT(sent, 0);
  // Asked for after the document was opened without it, the mesh cannot be streamed.
  options_.tessellation = 0;
  ASSERT_EQ(Open(cases[0].path), TVX_OK);
  options_.tessellation = 1;
  // The options are handed over directly, because opening the document again would read the mesh
  // after all.
  AMBRISK(ZQM_SetTranslationOptions)(options_);
  EXPECT_EQ(AMBRISK(ZQM_Translate)(), TVX_FAILED);
  AMBRISK(ZQM_SetMeshFnPtrs)(nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace quilmora::reader
