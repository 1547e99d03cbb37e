// Imports of real documents into the host, checked against what a fresh process reads back.
#include "addin-v5/import/import_run.h"

#include "addin-v5/import/batch_list.h"

#include <gtest/gtest.h>
#include <quilmora/kernel.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "host/host.h"
#include "host/kernel_parts.h"
#include "os/files.h"
#include "recording.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

using test::RecordingPrompt;
using QuietProgress = test::RecordingProgress;

// A body where its document places it, and the colour that shows on it.
struct PlacedBody {
  // Low corner x, y, z, then high corner x, y, z, measured after the body has been placed in its
  // document.
  std::array<double, 6> box{};  // Metres.
  // Minus one in each channel stands for no colour at all. ColourOf gives the same triple for an
  // empty value, so an uncoloured body matches an uncoloured one and not a black one.
  std::array<double, 3> colour{-1, -1, -1};
  // Expected leaves this at true, so a reopened body that is hidden finds no partner in
  // ExpectSameBodies.
  bool visible = true;
};

// Keeps the first three material values, which are compared as the colour; the rest of the values
// play no part in the tests.
std::array<double, 3> ColourOf(const std::optional<host::MaterialValues>& values) {
  if (!values) return {-1, -1, -1};
  return {(*values)[0], (*values)[1], (*values)[2]};
}

// Measures copies of the part's bodies under the given placement and appends one entry for each. A
// failed ASSERT returns from this helper alone: the test is marked as failed, but the caller goes
// on with the bodies gathered so far.
void AddBodies(host::PartDoc& part, const host::Matrix4& placement,
               const std::optional<host::MaterialValues>& componentColour,
               std::vector<PlacedBody>& out) {
  PK_TRANSF_sf_t form{};
  // The sixteen values are taken row by row: index 7 lands in row 1, column 3.
  for (int i = 0; i < 16; ++i) form.matrix[i / 4][i % 4] = placement[i];
  PK_TRANSF_t transform = PK_ENTITY_null;
  ASSERT_EQ(PK_TRANSF_create(&form, &transform), PK_ERROR_no_errors);
  for (host::Body* body : part.GetBodies(host::BodyKind::All)) {
    // PK_BODY_transform moves the body it is given, so it works on a copy. Moving the document's
    // own body would shift it again for the next component that shows the same part.
    PK_ENTITY_t copy = PK_ENTITY_null;
    ASSERT_EQ(PK_ENTITY_copy(body->KernelBody(), &copy), PK_ERROR_no_errors);
    ASSERT_EQ(PK_BODY_transform(copy, transform), PK_ERROR_no_errors);
    PK_BOX_t box{};
    ASSERT_EQ(PK_TOPOL_find_box(copy, &box), PK_ERROR_no_errors);
    PlacedBody placed{.box = {box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z},
                      .visible = body->Visible()};
    // The most specific colour wins: the first face, then the body, then the component. Expected
    // also looks at the first face before the body, so both sides choose in the same order.
    const std::vector<host::Face*> faces = body->GetFaces();
    std::optional<host::MaterialValues> colour =
        faces.empty() ? std::nullopt : faces[0]->GetMaterialPropertyValues();
    if (!colour) colour = body->GetMaterialPropertyValues();
    if (!colour) colour = componentColour;
    placed.colour = ColourOf(colour);
    out.push_back(placed);
    // The copy is needed just for its box; left alive it would stay in the kernel session beside
    // the document's bodies.
    PK_ENTITY_delete(1, &copy);
  }
}

// Walks the component tree depth first. A component without a part document adds no bodies itself,
// but its children are still visited. Each transform is used as it comes, not multiplied by the
// parent's, so this relies on GetTransform giving the placement in the top assembly. A parent's
// colour is not handed down either.
void AddComponents(const std::vector<host::Component*>& components, std::vector<PlacedBody>& out) {
  for (host::Component* component : components) {
    if (host::ModelDoc* document = component->GetModelDoc(); document && document->AsPart())
      AddBodies(*document->AsPart(), host::ToMatrix(component->GetTransform()),
                component->GetMaterialPropertyValues(), out);
    AddComponents(component->GetChildren(), out);
  }
}

// A part is described in its own space, with the identity placement and no component colour. For
// an assembly the walk starts at the root's children, as the root stands for the assembly itself.
std::vector<PlacedBody> DescribeDocument(host::SldWorks& sw, host::ModelDoc& document) {
  std::vector<PlacedBody> bodies;
  if (host::PartDoc* part = document.AsPart()) {
    AddBodies(*part, host::ToMatrix(host::IdentityTransform()), std::nullopt, bodies);
  } else if (host::Component* root = document.GetActiveConfiguration().GetRootComponent()) {
    AddComponents(root->GetChildren(), bodies);
  }
  (void)sw;
  return bodies;
}

// Writes one line of ten numbers for a body: six for the box, three for the colour and the
// visibility as 0 or 1. Parse reads them in this order, so the two must change together.
std::string Serialise(const std::vector<PlacedBody>& bodies) {
  std::ostringstream out;
  // Seventeen significant digits bring a double back from text unchanged, so the trip between
  // processes adds no error to the comparison.
  out.precision(17);
  for (const PlacedBody& body : bodies) {
    for (const double value : body.box) out << value << ' ';
    for (const double value : body.colour) out << value << ' ';
    out << body.visible << '\n';
  }
  return out.str();
}

// Reads what Serialise wrote until a value is missing or unreadable. A row that breaks off is
// dropped, and empty text gives an empty list, which then fails the size check in
// ExpectSameBodies.
std::vector<PlacedBody> Parse(const std::string& text) {
  std::vector<PlacedBody> bodies;
  std::istringstream in(text);
  PlacedBody body;
  while (in >> body.box[0] >> body.box[1] >> body.box[2] >> body.box[3] >> body.box[4] >>
         body.box[5] >> body.colour[0] >> body.colour[1] >> body.colour[2] >> body.visible)
    bodies.push_back(body);
  return bodies;
}

// Each expected body has one of its own among the actual ones.
void ExpectSameBodies(const std::vector<PlacedBody>& actual,
                      const std::vector<PlacedBody>& expected) {
  // With nothing expected, an import that produced nothing would match, so an empty reference is a
  // failure in itself.
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(actual.size(), expected.size());
  // Marks the actual bodies that already have a partner. Two equal bodies in the reference thus
  // need two in the result, while the order of either list does not matter.
  std::vector<bool> used(actual.size());
  for (const PlacedBody& want : expected) {
    bool found = false;
    for (std::size_t i = 0; i < actual.size() && !found; ++i) {
      const PlacedBody& have = actual[i];
      bool same = !used[i] && have.visible == want.visible;
      // Boxes may differ by less than a micrometre in each coordinate.
      for (int k = 0; k < 6 && same; ++k) same = std::abs(have.box[k] - want.box[k]) < 1e-6;
      // One step of an 8-bit colour is 1/255, about 0.004, so this tolerance absorbs rounding and
      // still tells neighbouring colours apart.
      for (int k = 0; k < 3 && same; ++k) same = std::abs(have.colour[k] - want.colour[k]) < 1e-3;
      if (same) used[i] = found = true;
    }
    EXPECT_TRUE(found) << "no body at " << want.box[0] << " " << want.box[1] << " " << want.box[2]
                       << " with colour " << want.colour[0] << " " << want.colour[1] << " "
                       << want.colour[2];
  }
}

// Run by the test below in a process of its own, so that nothing is shared with the import.
TEST(ReopenedDocument, Describe) {
  // ReopenInNewProcess sets this variable together with the one for the output file. In an
  // ordinary run of the test program it is absent, and the test skips itself.
  const char* path = std::getenv("QUILMORA_REOPEN");
  if (!path) GTEST_SKIP() << "run by the import tests";
  host::Application sw;
  int errors = 0, warnings = 0;
  const os::Path file = path;
  const auto type =
      file.extension() == ".sldasm" ? host::DocumentType::Assembly : host::DocumentType::Part;
  const std::shared_ptr<host::ModelDoc> document = sw.OpenDoc(file, type, 1, "", errors, warnings);
  ASSERT_TRUE(document) << errors;
  // The description goes to a file of its own because the test framework writes its progress to
  // standard output.
  std::ofstream(std::getenv("QUILMORA_REOPEN_OUT")) << Serialise(DescribeDocument(sw, *document));
}

// Starts this same test program again with the filter set to ReopenedDocument.Describe, then
// parses the file which that test writes. The document is therefore read from disk by a host and a
// kernel that have not seen the import.
std::vector<PlacedBody> ReopenInNewProcess(const os::Path& document, const os::Path& folder) {
  const os::Path out = folder / "described.txt";
  // The variables are set through env, so they reach the child and not this process. The link to
  // the running program is resolved here, because within env it would lead to env itself.
  const quilmora::test::RunResult run = quilmora::test::Run(
      {"env", "QUILMORA_REOPEN=" + document.native(), "QUILMORA_REOPEN_OUT=" + out.native(),
       std::filesystem::read_symlink("/proc/self/exe").native(),
       "--gtest_filter=ReopenedDocument.Describe"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  return Parse(quilmora::test::ReadText(out));
}

// Runs imports against one host in this process, with outputs, logs and temporary files all under
// a folder of the test's own. The tests then compare the run's report, its log, the folder
// contents and the prompts with what they expect.
class ImportRunTest : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORPUS();
    // Several tests create the user's own document from the default template preferences, so the
    // templates have to be in place before the test body starts.
    host::InstallDefaultTemplates(sw_, folder_ / "templates");
    // Whatever the run leaves in the temporary folder shows here.
    setenv("TMPDIR", temporary_.c_str(), 1);
    std::filesystem::create_directories(temporary_);
  }
  // Runs after a SetUp that stopped early too; removing a variable that was not set does nothing.
  void TearDown() override { unsetenv("TMPDIR"); }

  // None of the tests creates no-settings.ini, so such a run starts from the default settings and
  // does not depend on the machine. One input makes a single run, several make a batch.
  host::RunReport Import(std::vector<os::Path> inputs, std::string_view logName = "log.html") {
    host::ImportRequest request{.inputs = std::move(inputs),
                                .outputFolder = folder_ / "out",
                                .settingsFile = folder_ / "no-settings.ini",
                                .logFile = folder_ / logName};
    return RunImport(sw_, request, prompt_, progress_);
  }

  // The bodies of the reader's own transmit file of the document, placed by its instances.
  std::vector<PlacedBody> Expected(const os::Path& input) {
    // The reference comes by another road: the command line tool writes a transmit file, and its
    // bodies are received and measured directly, without the documents that the import makes.
    const os::Path file = folder_ / "expected.x_b";
    const quilmora::test::RunResult run =
        quilmora::test::RunQuilmora({"import", input.native(), "-o", file.native()});
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.err;
    Bytes bytes;
    // ReadFile returns an error value, so false means that the file was read.
    EXPECT_FALSE(os::ReadFile(file, bytes));
    std::string error;
    const std::optional<host::ReceivedFile> received = host::ReceiveTransmit(bytes, error);
    EXPECT_TRUE(received) << error;
    std::vector<PlacedBody> bodies;
    for (const PK_BODY_t body : received ? received->bodies : std::vector<PK_BODY_t>{}) {
      PK_BOX_t box{};
      EXPECT_EQ(PK_TOPOL_find_box(body, &box), PK_ERROR_no_errors);
      int faceCount = 0;
      PK_FACE_t* faces = nullptr;
      // The kernel allocates the face array and the caller owns it, hence the PK_MEMORY_free once
      // the first face's colour has been read.
      PK_BODY_ask_faces(body, &faceCount, &faces);
      std::optional<host::MaterialValues> colour =
          faceCount > 0 ? host::EntityColour(faces[0]) : std::nullopt;
      PK_MEMORY_free(faces);
      if (!colour) colour = host::EntityColour(body);
      // Visibility keeps its default of true. The bodies arrive already placed, so their boxes
      // need no transform here.
      bodies.push_back(
          {.box = {box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z},
           .colour = ColourOf(colour)});
    }
    // These bodies were received into the kernel session of this process, outside any document, so
    // closing documents would not remove them.
    if (received) host::DeleteBodies(received->bodies);
    return bodies;
  }

  // What the run told the user, for a failure's message.
  std::string Said() const {
    // Joins the prompts and the host's log, one entry on a line, since a failed run may explain
    // itself in either.
    std::string text;
    for (const std::string& box : prompt_.told) text += "\n" + box;
    for (const std::string& line : sw_.Log()) text += "\n" + line;
    return text;
  }

  // The order of the members matters: temporary_ is built from folder_, and sw_ holds a pointer to
  // prompt_. Declared last, the host is created after both and destroyed before them.
  os::TemporaryFolder folder_;
  os::Path temporary_ = folder_ / "tmp";
  RecordingPrompt prompt_;
  QuietProgress progress_;
  host::Application sw_{host::HostOptions{.prompt = &prompt_}};
};

const os::Path kHarry = "HarryAMD+CVT";

TEST_F(ImportRunTest, APartIsSavedAndReopensWithItsBodiesAndColours) {
  const os::Path input = quilmora::test::CorpusFolder() / kHarry / "Driving Pulley.CATPart";
  const host::RunReport report = Import({input});
  ASSERT_EQ(report.result, host::S_OK) << report.error << Said();
  EXPECT_EQ(report.translated, 1);
  ASSERT_EQ(report.outputs.size(), 1u);
  EXPECT_EQ(report.outputs[0].extension(), ".sldprt");
  // The document has to be alone in its folder: no intermediate file may be left beside it. The
  // log lies outside, directly in folder_.
  EXPECT_EQ(quilmora::test::ListFolder(report.outputs[0].parent_path()),
            std::vector<std::string>{report.outputs[0].filename().native()});
  EXPECT_TRUE(quilmora::test::ListFolder(temporary_).empty());
  // The message after the check is evaluated just on failure, when the list has an entry, so
  // front() is not called on an empty one.
  EXPECT_TRUE(prompt_.told.empty()) << prompt_.told.front();

  const std::vector<PlacedBody> reopened = ReopenInNewProcess(report.outputs[0], folder_.GetPath());
  ExpectSameBodies(reopened, Expected(input));
  const std::string log = quilmora::test::ReadText(folder_ / "log.html");
  // The duration counts from the file's start, not from 1970.
  std::smatch duration;
  ASSERT_TRUE(std::regex_search(log, duration, std::regex("Translation Completed in (\\d+) Secs")));
  // Seconds counted from 1970 would exceed a billion, so ten minutes leaves room for a slow
  // machine and still catches a missing start time.
  EXPECT_LT(std::stol(duration[1]), 600);
  // The HTML log writes the spaces of a name as &nbsp;, so the plain file name would not be found.
  EXPECT_NE(log.find("Driving&nbsp;Pulley.sldprt"), std::string::npos);
}

TEST_F(ImportRunTest, APartsPropertiesAndReferenceGeometryAreInItsSavedDocument) {
  const os::Path input = quilmora::test::CorpusFolder() / kHarry / "Driving Pulley.CATPart";
  host::ImportRequest request{.inputs = {input},
                              .outputFolder = folder_ / "out",
                              .settingsFile = folder_ / "no-settings.ini",
                              .settings = {{"RefEntity", "1"}}};
  const host::RunReport report = RunImport(sw_, request, prompt_, progress_);
  ASSERT_EQ(report.result, host::S_OK) << report.error << Said();
  ASSERT_EQ(report.outputs.size(), 1u);

  // A second host opens the file from disk, so the checks see what was saved and not the document
  // that sw_ may still hold.
  host::Application reader;
  int errors = 0, warnings = 0;
  const auto document =
      reader.OpenDoc(report.outputs[0], host::DocumentType::Part, 1, "", errors, warnings);
  ASSERT_TRUE(document) << errors;
  const std::optional<host::CustomProperty> number = document->CustomProperties().Get("PartNumber");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->value, "Driving Pulley");
  EXPECT_EQ(number->type, host::PropertyType::Text);
  // Keyed by name, so the count of three below means three differently named planes.
  std::map<std::string, host::ReferenceGeometry> planes;
  for (const host::Feature* feature : document->GetFeatures())
    if (feature->GetTypeName() == "RefPlane")
      planes[feature->GetName()] = *feature->GetReferenceGeometry();
  ASSERT_EQ(planes.size(), 3u);
  // The z direction of a plane is its normal: the xy plane looks along z, the yz plane along x and
  // the zx plane along y.
  EXPECT_EQ(planes["xy plane"].z.z, 1.0);
  EXPECT_EQ(planes["yz plane"].z.x, 1.0);
  EXPECT_EQ(planes["zx plane"].z.y, 1.0);
}

TEST_F(ImportRunTest, AProductBecomesAnAssemblyWithItsPlacements) {
  const os::Path input = quilmora::test::CorpusFolder() / kHarry / "Product1.CATProduct";
  const host::RunReport report = Import({input});
  ASSERT_EQ(report.result, host::S_OK) << report.error << Said();
  ASSERT_FALSE(report.outputs.empty());
  // The assembly is expected last in the list, after its components.
  const os::Path assembly = report.outputs.back();
  EXPECT_EQ(assembly.extension(), ".sldasm");
  for (const std::string& name : quilmora::test::ListFolder(assembly.parent_path()))
    EXPECT_TRUE(name.ends_with(".sldprt") || name.ends_with(".sldasm")) << name;
  EXPECT_TRUE(quilmora::test::ListFolder(temporary_).empty());

  const std::vector<PlacedBody> reopened = ReopenInNewProcess(assembly, folder_.GetPath());
  ExpectSameBodies(reopened, Expected(input));
}

TEST_F(ImportRunTest, ABatchGoesOnPastABadFileAndLeavesTheUsersDocumentOpen) {
  // Stands for work the user has open before the run. The batch must close the documents it makes
  // and leave this one alone.
  const std::shared_ptr<host::ModelDoc> own =
      sw_.NewDocument(sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultPartTemplate));
  ASSERT_TRUE(own);
  ASSERT_TRUE(own->SaveAs(folder_ / "mine.sldprt", 1).saved);
  const os::Path broken = folder_ / "broken.CATPart";
  quilmora::test::WriteText(broken, "not a CATIA document at all");
  // A name that would be markup if the log let it through.
  const os::Path hostile = folder_ / "<script>alert(1)<script> \"q\" 'x'.CATPart";
  std::filesystem::copy_file(quilmora::test::CorpusFolder() / kHarry / "Belt.CATPart", hostile);

  // The broken file sits in the middle, so the third one shows that the run went on after the
  // failure.
  const host::RunReport report =
      Import({hostile, broken, quilmora::test::CorpusFolder() / kHarry / "Driven Pulley.CATPart"});
  EXPECT_EQ(report.taken, 3);
  EXPECT_EQ(report.translated, 2);
  // Two of three files succeeded: S_FALSE reports a run that finished but not with every file.
  EXPECT_EQ(report.result, host::S_FALSE);
  EXPECT_EQ(report.outputs.size(), 2u);
  EXPECT_TRUE(prompt_.told.empty()) << Said();
  // The position counts the files taken, not those translated, so the last step says 3 of 3
  // although one failed.
  EXPECT_EQ(progress_.steps.back(), "Processing batch File 3 of 3: Driven Pulley.CATPart");
  const std::vector<host::ModelDoc*> open = sw_.GetDocuments();
  // Comparing the whole list checks both sides at once: the user's document is still open, and no
  // document of the run is.
  EXPECT_EQ(open, std::vector<host::ModelDoc*>{own.get()});
  EXPECT_TRUE(quilmora::test::ListFolder(temporary_).empty());

  const std::string log = quilmora::test::ReadText(folder_ / "log.html");
  EXPECT_NE(log.find("No. of files taken for translation&nbsp&nbsp&nbsp&nbsp&nbsp: 3<br>"),
            std::string::npos);
  EXPECT_NE(log.find("No. of files translated successfully&nbsp: 2<br>"), std::string::npos);
  EXPECT_NE(log.find("Invalid CATIA V5 file"), std::string::npos);
  EXPECT_NE(log.find("combo_files=["), std::string::npos);
  // The raw tag must be absent and the escaped name present; either check alone would pass if the
  // log simply left the name out.
  EXPECT_EQ(log.find("<script>alert"), std::string::npos);
  EXPECT_NE(log.find("&lt;script&gt;&nbsp;&quot;q&quot;&nbsp;&#39;x&#39;"), std::string::npos);
}

// Nobody is told in a batch, so a document of the product's name that the user has open stays.
TEST_F(ImportRunTest, ABatchLeavesOpenTheUsersDocumentOfAProductsName) {
  const std::shared_ptr<host::ModelDoc> own = sw_.NewDocument(
      sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultAssemblyTemplate));
  ASSERT_TRUE(own);
  ASSERT_TRUE(own->SaveAs(folder_ / "Product1.sldasm", 1).saved);
  ASSERT_EQ(sw_.ActiveDoc(), own.get());
  const host::RunReport report =
      Import({quilmora::test::CorpusFolder() / kHarry / "Product1.CATProduct",
              quilmora::test::CorpusFolder() / kHarry / "Belt.CATPart"});
  EXPECT_EQ(report.translated, 2) << Said();
  EXPECT_EQ(sw_.GetDocuments(), std::vector<host::ModelDoc*>{own.get()});
}

// A component whose name an open document of the user has gets the first free number: the host
// would otherwise place the user's document in its stead.
TEST_F(ImportRunTest, AComponentPassesOverTheNameOfAnOpenDocument) {
  const std::shared_ptr<host::ModelDoc> own =
      sw_.NewDocument(sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultPartTemplate));
  ASSERT_TRUE(own);
  std::filesystem::create_directories(folder_ / "mine");
  // The name differs in case from the component's Belt and the file lies in another folder. The
  // clash is thus found by document name, without regard to case, and not by path.
  ASSERT_TRUE(own->SaveAs(folder_ / "mine" / "BELT.sldprt", 1).saved);
  const host::RunReport report =
      Import({quilmora::test::CorpusFolder() / kHarry / "Product1.CATProduct"});
  ASSERT_EQ(report.result, host::S_OK) << report.error << Said();
  const std::vector<std::string> names =
      quilmora::test::ListFolder(report.outputs.back().parent_path());
  EXPECT_NE(std::ranges::find(names, "Belt-1.sldprt"), names.end())
      << testing::PrintToString(names);
  EXPECT_EQ(std::ranges::find(names, "Belt.sldprt"), names.end());
  EXPECT_NE(std::ranges::find(names, "Product1.sldasm"), names.end()) << "not a component";
}

TEST_F(ImportRunTest, RefusesARunThatAsksForNoGeometry) {
  // All four entity options are off, which leaves the reader nothing to translate.
  host::ImportRequest request{
      .inputs = {quilmora::test::CorpusFolder() / kHarry / "Belt.CATPart"},
      .outputFolder = folder_ / "out",
      .settingsFile = folder_ / "none.ini",
      .logFile = folder_ / "log.txt",
      .settings = {{"Solid", "0"}, {"Sheet", "0"}, {"Wires", "0"}, {"RefEntity", "0"}}};
  const host::RunReport report = RunImport(sw_, request, prompt_, progress_);
  EXPECT_EQ(report.result, host::E_FAIL);
  EXPECT_EQ(prompt_.told, std::vector<std::string>{"Select at least one ENTITY."});
  // The refusal comes before any output is prepared, so not even the folder exists.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

TEST_F(ImportRunTest, AnInputPathTooLongForTheReaderIsRefusedNotCut) {
  // The name alone has 308 bytes, over the limit of 259. The file is not created, so the run has
  // to judge the path by its length.
  const os::Path input = folder_ / (std::string(300, 'a') + ".CATPart");
  const host::RunReport report = Import({input});
  EXPECT_EQ(report.translated, 0);
  ASSERT_FALSE(prompt_.told.empty());
  EXPECT_NE(prompt_.told.back().find("longer than 259 bytes"), std::string::npos);
}

TEST_F(ImportRunTest, TheCommandTranslatesTheRowsOfABatchList) {
  // The child process inherits both variables, which keeps the command's settings and logs out of
  // the home folder of whoever runs the tests.
  setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  const os::Path list = folder_ / "list.c2w";
  // The first row names an existing part and the second a missing file. Outputs are given without
  // an extension; the run adds .sldprt.
  ASSERT_FALSE(WriteBatchList(list,
                              {{quilmora::test::CorpusFolder() / kHarry / "Belt.CATPart",
                                folder_ / "rows" / "belt" / "Belt"},
                               {folder_ / "gone.CATPart", folder_ / "rows" / "gone" / "gone"}},
                              false));
  const quilmora::test::RunResult run =
      quilmora::test::RunQuilmora({"host", "import", list.native(), "--answer", "yes"});
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  // A skipped row does not make the command fail. Standard output carries just the path of the
  // written document, and the notice about the skipped input goes to standard error.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, (folder_ / "rows" / "belt" / "Belt.sldprt").native() + "\n");
  EXPECT_NE(run.err.find("Input file(s) which does not exists are skipped."), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "quilmora" / "logs" / "Halvenro.html"));
}

// The part's knowledge parameters become properties of its saved document, and their file lies
// beside it; without the option there is neither.
TEST_F(ImportRunTest, ParametersComeIntoTheSavedDocumentWithTheirFile) {
  const os::Path input =
      quilmora::test::CorpusFolder() / "ManishSingla-321+CAD-Drawings" / "CUP.CATPart";
  // Filled in the first round, with parameters, and used again in the second to check that the
  // same names are absent. The order true, then false is therefore needed.
  std::vector<std::string> names;
  for (const bool parameters : {true, false}) {
    const os::Path out = folder_ / (parameters ? "with" : "without");
    host::ImportRequest request{.inputs = {input},
                                .outputFolder = out,
                                .settingsFile = folder_ / "no-settings.ini",
                                .settings = {{"Parameters", parameters ? "1" : "0"}}};
    const host::RunReport report = RunImport(sw_, request, prompt_, progress_);
    ASSERT_EQ(report.result, host::S_OK) << report.error << Said();
    ASSERT_EQ(report.outputs.size(), 1u);
    const os::Path file = os::Path(report.outputs[0]).replace_extension(".txt");
    ASSERT_EQ(std::filesystem::exists(file), parameters);
    // Closed before the next round imports the same part, so that the first round's document is no
    // longer open in the host.
    sw_.CloseDoc(report.outputs[0].native());
    host::Application reader;
    int errors = 0, warnings = 0;
    const auto document =
        reader.OpenDoc(report.outputs[0], host::DocumentType::Part, 1, "", errors, warnings);
    ASSERT_TRUE(document) << errors;
    if (parameters) {
      // Each line of the file names a parameter that the document holds.
      std::istringstream lines(quilmora::test::ReadText(file));
      for (std::string line; std::getline(lines, line);) {
        // A line holds the parameter's name, a tab and the rest; just the name is compared.
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        names.push_back(line.substr(0, tab));
      }
      // With no names the loop below would check nothing and pass in both rounds.
      ASSERT_FALSE(names.empty());
    }
    for (const std::string& name : names)
      EXPECT_EQ(document->CustomProperties().Get(name).has_value(), parameters) << name;
  }
}

}  // namespace
}  // namespace quilmora::addin_v5
