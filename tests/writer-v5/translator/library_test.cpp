// library_test.cpp: Ostrello as a host sees it: loaded by path, and driven through its C interface.
#include <quilmora/ostrello.h>

#include "export_fixture.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "os/library.h"
#include "translation/fields.h"

// The macro looks the function up in the loaded library at each use. It may stand above Library()
// because the name is resolved only where the macro is expanded.
#define OSTRELLO(function) QUILMORA_FIND(Library(), function)

namespace quilmora::writer {
namespace {

// Loads the library on the first call and hands out that same handle afterwards. What one test
// sets through the C interface can therefore still be set when the next begins, which is why Reset
// exists.
const os::Library& Library() {
  static const os::Library library(os::LibraryPath("Ostrello", LIBRARY_FOLDER));
  return library;
}

// What the callbacks have been told.
struct Heard {
  // One global object, because the callbacks are plain function pointers: a lambda converts to one
  // only if it captures nothing, so it can't reach the fixture.
  std::string errors, losses, notes, summary;
  // Starts at -1 so that a count of zero can be told from a callback that was not called;
  // filterResult does the same.
  int entityCount = -1;
  int freed = 0;
  int filterResult = -1;
} heard;

class OstrelloTest : public ExportTest {
 protected:
  // The base comes first, since it starts the kernel session in which the tests build their
  // models. The library is checked before Reset, which calls into it straight away.
  void SetUp() override {
    ExportTest::SetUp();
    ASSERT_TRUE(Library()) << Library().GetError();
    Reset();
  }

  // Puts back the input, output, switches and callbacks that tests change, and empties what was
  // heard. Model files stay on disk: it only points the library at model.x_t, which each test
  // saves for itself if it needs one.
  void Reset() {
    heard = {};
    OSTRELLO(SetInputFile)((source_ / "model.x_t").c_str());
    SetOutput("out");
    OSTRELLO(SetTranslationOptions)({1, 1, 1, 1, 1});
    OSTRELLO(SetErrorMessageFileDirectory)("");
    // Withdraws an abort request. One set before a run makes Translate return
    // TVX_NOTHING_TO_TRANSLATE, so a leftover request would spoil the next case.
    OSTRELLO(AbortTranslation)(0);
    // The callbacks append, so several messages from one run are kept, and so are those of
    // successive runs until the text is cleared.
    OSTRELLO(SetErrorMessageFnPtr)([](const char* text) { heard.errors += text; });
    OSTRELLO(SetLossFnPtr)([](int, const char* text) { heard.losses += text; });
    OSTRELLO(SetNoteFnPtr)([](const char* text) { heard.notes += text; });
    OSTRELLO(SetEntityCountFnPtr)([](int total) { heard.entityCount = total; });
    // Flattens the rows into one string that a test can compare whole: a row labelled BCurve with
    // one found and one translated becomes "BCurve 1/1;".
    OSTRELLO(SetSummaryFnPtr)
    ([](int count, const TranslationSummaryRow* rows) {
      for (const TranslationSummaryRow& row : std::span(rows, count))
        heard.summary += std::string(row.label) + " " + std::to_string(row.translated) + "/" +
                         std::to_string(row.found) + ";";
    });
    OSTRELLO(SetStatusMessageFnPtr)(nullptr);
    OSTRELLO(SetFillPropertiesFnPtr)(nullptr);
    OSTRELLO(SetReadRefElementFnPtrs)(nullptr, nullptr);
    OSTRELLO(SetFilterCreationContextFnPtr)(nullptr);
  }

  // The name is relative to the output folder and needs no extension: "out" gives out.CATPart or
  // out.CATProduct. The release is an index, not the release number that the command takes.
  void SetOutput(const std::string& name, int productFlag = WRITER_KEEP_ASSEMBLY, int release = 9) {
    WriterOutputOptions options{.productFlag = productFlag, .releaseIndex = release};
    translation::CopyToField(options.path, (out_ / name).native());
    OSTRELLO(SetOutputOptions)(options);
  }

  // The document is null if it could not be opened, so check it before use.
  std::unique_ptr<v5::CC5PartInside> Open(const std::string& name) {
    return v5::C5GetManager().OpenPart((out_ / name).native(), {.readSpec = true}).document;
  }
};

// Both possible outputs exist beforehand with known text. After each failure the folder must list
// just those two, unchanged, so a run that fails late has to take back what it wrote.
TEST_F(OstrelloTest, EachFailureHasItsCodeAndLeavesTheFolderAsItWas) {
  Saved(Assembly({{Block(1)}, {Block(2)}}));
  test::WriteText(source_ / "cut.x_t", test::ReadText(source_ / "model.x_t").substr(0, 2000));
  test::WriteText(out_ / "out.CATPart", "old");
  test::WriteText(out_ / "out.CATProduct", "old");
  const auto input = [&](const char* name) { OSTRELLO(SetInputFile)((source_ / name).c_str()); };
  const auto switches = [](TranslationSwitches on) { OSTRELLO(SetTranslationOptions)(on); };
  // Declared outside the table so that the limit set by a row's arrange step lasts through
  // Translate. It is lifted right after the call, before the folder is examined.
  std::optional<test::FullDisk> fullDisk;
  const struct {
    const char* name;
    std::function<void()> arrange;
    int code;
  } cases[] = {
      {"no input", [&] { input("none.x_t"); }, TVX_INPUT_NOT_FOUND},
      {"input is a folder", [&] { input("."); }, TVX_INPUT_NOT_READABLE},
      {"damaged input", [&] { input("cut.x_t"); }, TVX_INPUT_NOT_SUPPORTED},
      {"forbidden name", [&] { SetOutput("a|b"); }, TVX_BAD_OUTPUT_PATH},
      {"no name", [&] { SetOutput(".CATPart"); }, TVX_BAD_OUTPUT_PATH},
      {"no folder", [&] { SetOutput("none/out"); }, TVX_BAD_OUTPUT_PATH},
      {"no catalogue, before all else",
       [&] {
         // Two things are wrong at once here, the input and the catalogue. The code expected is
         // the catalogue's, which fixes the order of the checks.
         input("none.x_t");
         OSTRELLO(SetErrorMessageFileDirectory)(source_.GetPath().c_str());
       },
       TVX_NO_MESSAGE_CATALOGUE},
      {"unknown release", [&] { SetOutput("out", WRITER_ONE_PART, 17); }, TVX_DOCUMENT_NOT_WRITTEN},
      {"full disk", [&] { fullDisk.emplace(1000); }, TVX_DOCUMENT_NOT_WRITTEN},
      {"nothing switched on",
       [&] {
         switches({0, 0, 0, 2, 1});
       },
       TVX_NOTHING_TO_TRANSLATE},
      {"nothing of that kind",
       [&] {
         // The model holds only solid blocks, and with the first switch off nothing of it is left
         // to translate.
         switches({0, 1, 1, 1, 1});
       },
       TVX_NOTHING_TO_TRANSLATE},
      {"aborted at once",
       [] {
         OSTRELLO(AbortTranslation)
         (1);
       },
       TVX_NOTHING_TO_TRANSLATE},
      {"exception once the components are written",
       [] {
         OSTRELLO(SetFreePropertiesFnPtr)([](const char*, FilePropertiesRecord*) {});
         OSTRELLO(SetFillPropertiesFnPtr)
         ([](const char*, FilePropertiesRecord**, int part) {
           // Thrown only when the flag is 0, so the calls for components pass and the failure
           // comes after their documents exist. The exception must reach the host as a code, not
           // leave Translate.
           if (part == 0) throw std::runtime_error("from the host");
         });
       },
       TVX_EXCEPTION},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Has to come before arrange, which changes only what its row is about and relies on the
    // defaults for the rest.
    Reset();
    row.arrange();
    const int code = OSTRELLO(Translate)();
    fullDisk.reset();
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(Written(), (Names{"out.CATPart", "out.CATProduct"}));
    EXPECT_EQ(test::ReadText(out_ / "out.CATPart") + test::ReadText(out_ / "out.CATProduct"),
              "oldold");
  }
  Reset();
  // A normal run after all the failures shows that none of them leaves the library unusable. It
  // goes through the second entry point, which the table does not call.
  EXPECT_EQ(OSTRELLO(TVX_Translate)(), TVX_OK);
}

// A component's document is named after its part, as the transmit file names the part: written
// once however often the part is placed, beside a file of its name, and never shared by two parts.
TEST_F(OstrelloTest, NamesEachComponentsDocumentAfterItsPart) {
  OSTRELLO(SetExistingFiles)(WRITER_EXISTING_BESIDE);
  // Block sizes are in millimetres, so the volume tells parts of one name apart: size 1 gives 1
  // mm3 and size 2 gives 8.
  const auto bolt = [](double size) { return Named(Block(size), "Bolt"); };
  const struct {
    const char* name;
    std::function<PK_ASSEMBLY_t()> model;
    // `before` lists files that are there already and must survive; `written` is the whole listing
    // afterwards, those files included.
    Names before, written;
    std::map<std::string, double> volumes;  // Of the one solid of each component's document.
    std::string said;
    std::size_t placed;  // Solids that the product places.
  } cases[] = {
      {"two instances of one part",
       [&] {
         const PK_BODY_t part = bolt(1);
         return Assembly({{part}, {part, {.origin = {5, 0, 0}}}});
       },
       {},
       {"Bolt.CATPart", "out.CATProduct"},
       {{"Bolt.CATPart", 1}},
       "",
       2},
      {"a name that no file may hold",
       [] { return Assembly({{Named(Block(1), "A/B:C")}}); },
       {},
       {"A_B_C.CATPart", "out.CATProduct"},
       {{"A_B_C.CATPart", 1}},
       "\"A/B:C\" is written as the file A_B_C.CATPart",
       1},
      {"unnamed parts beside the first number's file",
       [] {
         // BODY_0.CATPart is taken, so the numbering moves on: the block of 1 mm3 goes to BODY_1
         // and that of 8 mm3 to BODY_2.
         return Assembly({{Block(1)}, {Block(2)}});
       },
       {"BODY_0.CATPart"},
       {"BODY_0.CATPart", "BODY_1.CATPart", "BODY_2.CATPart", "out.CATProduct"},
       {{"BODY_1.CATPart", 1}, {"BODY_2.CATPart", 8}},
       "",
       2},
      {"two parts of one name",
       [&] {
         return Assembly({{bolt(1)}, {bolt(2)}});
       },
       {},
       {"Bolt.CATPart", "Bolt_1.CATPart", "out.CATProduct"},
       {{"Bolt.CATPart", 1}, {"Bolt_1.CATPart", 8}},
       "\"Bolt\" is written as the file Bolt_1.CATPart: Bolt.CATPart names another document",
       2},
      {"a part beside a file of its name",
       [&] { return Assembly({{bolt(1)}}); },
       {"Bolt.CATPart"},
       {"Bolt.CATPart", "Bolt_1.CATPart", "out.CATProduct"},
       {{"Bolt_1.CATPart", 1}},
       "\"Bolt\" is written as the file Bolt_1.CATPart",
       1},
  };
  int number = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Notes accumulate, and Reset is not called between these rows, so an earlier row's note would
    // otherwise be found again.
    heard.notes.clear();
    Saved(row.model());
    // A folder for each row keeps one row's documents from counting as existing files in the next.
    // It must be created here, since an output path in a missing folder is refused.
    const os::Path folder = out_ / std::to_string(++number);
    std::filesystem::create_directories(folder);
    for (const std::string& file : row.before) test::WriteText(folder / file, "mine");
    SetOutput(std::to_string(number) + "/out");
    ASSERT_EQ(OSTRELLO(Translate)(), TVX_OK) << heard.errors;
    EXPECT_EQ(test::ListFolder(folder), row.written);
    for (const std::string& file : row.before) EXPECT_EQ(test::ReadText(folder / file), "mine");
    // An empty text demands silence, not just any note: plain naming must not be reported.
    if (row.said.empty())
      EXPECT_EQ(heard.notes, "");
    else
      EXPECT_NE(heard.notes.find(row.said), std::string::npos) << heard.notes;
    for (const auto& [file, volume] : row.volumes) {
      const translation::CPsPart& back = Import(std::to_string(number) + "/" + file);
      ASSERT_EQ(back.solids.size(), 1u) << file;
      EXPECT_NEAR(VolumeOf(back.solids[0].tag), volume, 1e-6) << file;
    }
    // Importing the product flattens it, so this counts placements and not documents: one
    // Bolt.CATPart placed twice gives two solids.
    EXPECT_EQ(Import(std::to_string(number) + "/out.CATProduct").solids.size(), row.placed);
  }
}

// The result doubles as a kind and an error code: 0 for a file with a single body, 1 for an
// assembly, otherwise a TVX code. The capitals in Body.X_T check that the extension's case does
// not matter.
TEST_F(OstrelloTest, ValidatesWithoutTranslating) {
  Save(Block(1), source_ / "Body.X_T");
  Saved(Assembly({{Block(1)}}));
  test::WriteText(source_ / "text.x_t", "text");
  const auto validate = [&](const char* name, const char* folder = LIBRARY_FOLDER) {
    return OSTRELLO(ValidateInputFile)((source_ / name).c_str(), folder);
  };
  EXPECT_EQ(validate("Body.X_T"), 0);
  EXPECT_EQ(validate("model.x_t"), 1);
  EXPECT_EQ(validate("none.x_t"), TVX_INPUT_NOT_FOUND);
  EXPECT_EQ(validate("text.x_t"), TVX_INPUT_NOT_SUPPORTED);
  // The input is the one accepted above; only the folder differs, and it holds no schemas.
  EXPECT_EQ(validate("model.x_t", out_.GetPath().c_str()), TVX_NO_SCHEMA_FOLDER);
}

// The library shares the kernel with its host. In a session that already runs, it must leave the
// current partition and its bodies as they were; with none running, it starts one and must stop it
// again.
TEST_F(OstrelloTest, StopsOnlyASessionThatItStarted) {
  const PK_BODY_t mine = Block(3);
  Saved(mine);
  const PK_PARTITION_t partition = Ask(PK_SESSION_ask_curr_partition);
  const auto run = [&] {
    EXPECT_EQ(OSTRELLO(ValidateInputFile)((source_ / "model.x_t").c_str(), LIBRARY_FOLDER), 0);
    EXPECT_EQ(OSTRELLO(Translate)(), TVX_OK);
  };
  run();
  EXPECT_EQ(Ask(PK_SESSION_ask_curr_partition), partition);
  // The list must hold the host's body alone, so whatever the library received or built is gone
  // again.
  EXPECT_EQ(AskList(PK_PARTITION_ask_bodies, partition), std::vector{mine});
  EXPECT_NEAR(VolumeOf(mine), 27, 1e-9);

  // The host's body ends with its session, but the second run needs only model.x_t, which is
  // already on disk.
  session_.StopKernelSession();
  run();
  EXPECT_TRUE(translation::KernelSession::NeedsOwnKernelSession());
}

TEST_F(OstrelloTest, CountsConicsAndCutsOnlyTheFileNamesExtension) {
  // The kernel works in metres, so the radii are 4 mm and 1 mm. The piece cut from it is counted
  // under BCurve, not Arc.
  const PK_ELLIPSE_sf_t ellipse{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0.004, 0.001};
  Saved(Ask(PK_CURVE_make_wire_body, Ask(PK_ELLIPSE_create, &ellipse), PK_INTERVAL_t{0, 2}));
  // The dot in the folder's name is the point of the case: cutting "v1.2/oval" at its last dot
  // would leave "v1".
  create_directory(out_ / "v1.2");
  SetOutput("v1.2/oval");
  ASSERT_EQ(OSTRELLO(Translate)(), TVX_OK);
  EXPECT_TRUE(exists(out_ / "v1.2/oval.CATPart"));
  EXPECT_EQ(heard.entityCount, 1);
  EXPECT_EQ(heard.summary, "Point 0/0;Line 0/0;Arc 0/0;BCurve 1/1;Solid Body 0/0;Sheet Body 0/0;");
}

TEST_F(OstrelloTest, TheHostsPointsNeedNoFileAndServeOnce) {
  // Coordinates are in metres: 0.001 comes back as 1 mm. The other record is not a point; an error
  // is heard, yet the run succeeds with the one point.
  WireRecord point{.kind = WIRE_RECORD_POINT, .x = 0.001}, other{.kind = 1};
  WireRecord* records[] = {&other, &point};
  OSTRELLO(SetWiresBySturucture)(2, records);
  ASSERT_EQ(OSTRELLO(Translate)(), TVX_OK);
  EXPECT_NE(heard.errors, "");
  const translation::CPsPart& back = Import("out.CATPart");
  ASSERT_EQ(back.points.size(), 1u);
  EXPECT_EQ(translation::GetPosition(back.points[0].tag), (Vec3{1, 0, 0}));
  // The records were used up by the first run. With none left the library turns to the input file,
  // which this test did not save.
  EXPECT_EQ(OSTRELLO(Translate)(), TVX_INPUT_NOT_FOUND);
}

TEST_F(OstrelloTest, AnAbortKeepsWhatWasWrittenAndSaysSo) {
  Saved(Assembly({{Block(1)}, {Block(2)}}));
  SetOutput("out", WRITER_ONE_PART);
  // The request comes from inside the run, at the first status message. Unlike an abort made
  // beforehand, this still returns TVX_OK, with one of the two solids written and the loss
  // reported.
  OSTRELLO(SetStatusMessageFnPtr)([](const char*, int, int) { OSTRELLO(AbortTranslation)(1); });
  ASSERT_EQ(OSTRELLO(Translate)(), TVX_OK);
  EXPECT_NE(heard.losses.find("cancelled"), std::string::npos);
  EXPECT_EQ(Import("out.CATPart").solids.size(), 1u);
}

TEST_F(OstrelloTest, TakesPropertiesReferenceElementsAndFiltersFromTheHost) {
  // The records are static because the callbacks below capture nothing and hand out pointers to
  // them.
  static FilePropertyParameter parameters[] = {{"Count", FILE_PROPERTY_INTEGER, {.integer = 7}},
                                               {"Maker", FILE_PROPERTY_STRING, {.text = "Acme"}},
                                               {"Magnitude", 12, {.real = 2.5}}};
  static FilePropertiesRecord properties{
      .revision = "B", .source = 2, .parameterCount = 3, .parameters = parameters};
  static RefElementRecord point{5, 9, 8, 7, 1, "Mark", REF_ELEMENT_POINT, {1, 2, 3}};
  static RefElementRecord skew{
      -1, -1, -1, -1, 1, "Skew", REF_ELEMENT_AXIS_SYSTEM, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
  static RefElementRecord* elements[] = {&point, &skew};
  static constexpr int kLayers[] = {5};
  OSTRELLO(SetFillPropertiesFnPtr)
  ([](const char*, FilePropertiesRecord** record, int) { *record = &properties; });
  // Counts only if the very record that was handed out comes back. With the reference elements
  // counted the same way, the total of 2 means one release for each.
  OSTRELLO(SetFreePropertiesFnPtr)
  ([](const char*, FilePropertiesRecord* record) { heard.freed += record == &properties; });
  OSTRELLO(SetReadRefElementFnPtrs)
  ([](int* count, RefElementRecord*** items) { *count = 2, *items = elements; },
   [](int count, RefElementRecord** items) { heard.freed += count == 2 && items == elements; });
  OSTRELLO(SetFilterCreationContextFnPtr)
  ([](const char*) { heard.filterResult = OSTRELLO(SetFilter)("Mine", 1, kLayers, 1); });

  Saved(Block(1));
  ASSERT_EQ(OSTRELLO(Translate)(), TVX_OK);
  EXPECT_EQ(heard.freed, 2);
  EXPECT_EQ(heard.filterResult, 1);
  // The same kind of call returned 1 inside the callback; once the run is over, filters are
  // refused.
  EXPECT_EQ(OSTRELLO(SetFilter)("Late", 1, kLayers, 1), 0);
  // The axis system is reported as lost by its name, while the point beside it is written and
  // found again below.
  EXPECT_NE(heard.losses.find("Skew"), std::string::npos);

  const auto part = Open("out.CATPart");
  ASSERT_TRUE(part);
  const v5::CC5PartProductInfo info = part->CreatePartProductInfo().value();
  EXPECT_EQ(info.GetRevision(), "B");
  EXPECT_EQ(info.GetSource(), "bought");
  const std::vector<v5::UserProperty> added = info.GetComponents();
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(std::get<int>(added[0].value), 7);
  EXPECT_EQ(std::get<std::string_view>(added[1].value), "Acme");
  EXPECT_EQ(std::get<double>(added[2].value), 2.5);
  EXPECT_EQ(part->GetLayerFilters()->GetFilters().back().name, "Mine");
  const translation::CPsPart& back = Import("out.CATPart");
  ASSERT_EQ(back.points.size(), 1u);
  EXPECT_LT(Distance(*translation::GetPosition(back.points[0].tag), {1, 2, 3}), 1e-9);
}

// Translates one file twice. With attributes on, the tag in a face's name hides the whole body and
// the body keeps its name; with them off, the body is shown and its name is not carried over.
TEST_F(OstrelloTest, AFacesTagHidesItsBodyUnlessAttributesAreOff) {
  const PK_BODY_t body = Named(Block(1), "Ghost");
  Named(AskList(PK_BODY_ask_faces, body)[2], "TopJDL:V0|T128");
  Saved(body);
  for (const int attributes : {1, 0}) {
    OSTRELLO(SetTranslationOptions)({1, 1, 1, 1, attributes});
    ASSERT_EQ(OSTRELLO(Translate)(), TVX_OK);
    const auto part = Open("out.CATPart");
    // The document's last group is taken to be the one that holds the body.
    const auto group = part->GetGroup(part->GetGroupCount() - 1);
    EXPECT_EQ(group->IsShown(), attributes == 0);
    EXPECT_EQ(group->GetName() == "Ghost", attributes == 1);
  }
}

}  // namespace
}  // namespace quilmora::writer
