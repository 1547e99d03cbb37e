// info_test.cpp: the command's exit codes, and what `quilmora info` says of V5 documents.
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "../reader-v5/documents.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/container/file.h"
#include "os/files.h"
#include "shapes.h"
#include "support/corpus.h"
#include "support/files.h"
#include "translation/kernel_session.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

TEST(Command, SeparatesWrongUsageFromHelp) {
  EXPECT_EQ(RunQuilmora({}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"info"}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"import", "a.CATPart", "-o", "a.step"}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"--help"}).exitCode, 0);
  EXPECT_TRUE(RunQuilmora({"--version"}).out.starts_with("quilmora "));
  EXPECT_EQ(RunQuilmora({"-V"}).out, RunQuilmora({"--version"}).out);
}

// What an export to V4 wrote can be checked: a model's title, and an export file's models, a
// model appended to it among them. A file cut short is refused, as the export would refuse it.
TEST(Info, TellsWhatAV4FileHolds) {
  const os::TemporaryFolder folder;
  const os::Path part = test::SourceFolder() / "examples" / "Pin.CATPart";
  ASSERT_EQ(RunQuilmora({"import", part, "-o", folder / "Pin.x_t"}).exitCode, 0);
  for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
           {"-o", folder / "Pin.model"},
           {"-o", folder / "Set.exp", "--title", "FIRST"},
           {"-o", folder / "Set.exp", "--append", "--title", "SECOND"}}) {
    words.insert(words.begin(), {"export", folder / "Pin.x_t"});
    ASSERT_EQ(RunQuilmora(words).exitCode, 0) << fmt::format("{}", fmt::join(words, " "));
  }
  const test::RunResult model = RunQuilmora({"info", folder / "Pin.model"});
  EXPECT_EQ(model.exitCode, 0) << model.err;
  EXPECT_EQ(model.out, "kind       V4 model\nmodels\n  PIN\n");
  const test::RunResult exported = RunQuilmora({"info", folder / "Set.exp", "--json"});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(nlohmann::json::parse(exported.out),
            nlohmann::json({{"kind", "V4 export"}, {"models", {"FIRST", "SECOND"}}}));
  const std::string whole = test::ReadText(folder / "Pin.model");
  test::WriteText(folder / "Cut.model", whole.substr(0, whole.size() / 2));
  const test::RunResult cut = RunQuilmora({"info", folder / "Cut.model"});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.err.find("Cut.model: is no CATIA V4 model"), std::string::npos) << cut.err;
}

TEST(Command, NamesABadInputInOneLine) {
  const os::TemporaryFolder folder;
  test::WriteText(folder / "empty.CATPart", "");
  test::WriteText(folder / "foreign.CATPart", std::string(500, 'x'));
  for (const char* name : {"missing.CATPart", "empty.CATPart", "foreign.CATPart"}) {
    for (const test::RunResult& result :
         {RunQuilmora({"info", folder / name}),
          RunQuilmora({"import", folder / name, "-o", folder / "out.x_t"})}) {
      SCOPED_TRACE(result.err);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find(name), std::string::npos);
      EXPECT_EQ(std::ranges::count(result.err, '\n'), 1);
    }
  }
}

TEST(Info, ListsTheTolerancingAnnotationsOfACgrDocument) {
  writer::CgrTolerancingData data;
  writer::CgrAnnotationPrimitive text{.type = writer::CgrPrimitiveType::kText};
  text.text = "A12";
  data.annotations.push_back({.primitives = {text}, .view = 1});
  data.views.resize(1);
  const os::TemporaryFolder folder;
  const os::Path path = folder / "noted.cgr";
  ASSERT_FALSE(os::WriteFile(
      path,
      writer::WriteCgr(
          {.release = 7, .tolerancing = data, .rootName = ".0123456789abcdef0123456789abcdef"})));
  const test::RunResult result = RunQuilmora({"info", path, "--json"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  for (const std::string_view text :
       {R"("set": "Annotation Set.1")", R"("kind": "text")", R"x("name": "Text.1 (A12)")x",
        R"("text": "A12")", R"("Front View.1")"})
    EXPECT_NE(result.out.find(text), std::string::npos) << result.out << " lacks " << text;
}

// The header of a product names no release after V5R26, so a later one is told by its summary.
TEST(Info, RefusesAProductOfALaterReleaseAndNamesTheRelease) {
  const os::TemporaryFolder folder;
  const os::Path path = folder / "Later.CATProduct";
  constexpr int kRelease26 = 16;
  writer::CCatiaV5Session::InitializeV5Session();
  ASSERT_EQ(writer::CCatV5Module::InitializeCATProduct(kRelease26), 0);
  ASSERT_GT(writer::CCatV5Module::CreateV5File(path.native()), 0);
  ASSERT_EQ(writer::CCatiaV5Session::TerminateV5Session(), 0);
  Bytes bytes;
  ASSERT_FALSE(os::ReadFile(path, bytes));
  std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find("<Release>26/");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "<Release>28/");
  ASSERT_FALSE(os::WriteFile(path, AsBytes(text)));

  // `info` refuses it as the import does: a script that asks first learns the same.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"info", path, "--json"},
        {"info", path},
        {"import", path, "-o", folder / "Later.x_t"}}) {
    const test::RunResult result = RunQuilmora(arguments);
    SCOPED_TRACE(arguments.front());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("was saved by V5R28, a release later than V5R26"), std::string::npos)
        << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "Later.x_t"));
}

// Each body of the display mesh, with its triangles' count, area and box; the second body is a
// square of 2 by 3 mm, moved 5 mm along z.
TEST(Info, ListsTheBodiesOfACgrDocument) {
  writer::BodyVisualData square;
  square.vertices = {0, 0, 5, 2, 0, 5, 2, 3, 5, 0, 3, 5};
  square.faces = {{.triangles = {0, 1, 2, 0, 2, 3}}};
  square.sphere = {2, 1, 1.5f, 5};
  writer::BodyVisualData triangle = square;
  triangle.faces = {{.triangles = {0, 1, 2}}};
  const os::TemporaryFolder folder;
  const os::Path path = folder / "shown.cgr";
  ASSERT_FALSE(
      os::WriteFile(path, writer::WriteCgr({.release = 9,
                                            .surfacicReps = true,
                                            .bodies = {triangle, square},
                                            .rootName = ".0123456789abcdef0123456789ab"})));
  const test::RunResult result = RunQuilmora({"info", path, "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json info = nlohmann::json::parse(result.out);
  ASSERT_EQ(info["bodies"].size(), 2u) << result.out;
  EXPECT_EQ(info["bodies"][0]["triangles"], 1);
  EXPECT_DOUBLE_EQ(info["bodies"][0]["area"].get<double>(), 3);
  EXPECT_EQ(info["bodies"][1]["triangles"], 2);
  EXPECT_DOUBLE_EQ(info["bodies"][1]["area"].get<double>(), 6);
  EXPECT_EQ(info["bodies"][1]["box"], nlohmann::json::parse("[0, 0, 5, 2, 3, 5]"));
  EXPECT_NE(RunQuilmora({"info", path}).out.find("2 triangles, 6.00 mm2"), std::string::npos);
}

TEST(Info, DescribesEveryRealDocument) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* kind;
    int exitCode;
    std::vector<std::string_view> texts, said;
  } suites[] = {
      {"part", 0, {"part\nrelease    V5R", "bodies\n", "CGMGeom", "CATPrtCont"}, {}},
      {"product", 0, {"product\nrelease    V5R", "components", "CATProdCont"}, {}},
      {"later release", 1, {}, {"was saved by V5R", "a release later than V5R26"}},
  };
  for (const auto& [kind, exitCode, texts, said] : suites) {
    for (const test::CorpusCase& real : test::CorpusCases(kind)) {
      const test::RunResult result = RunQuilmora({"info", real.path});
      EXPECT_EQ(result.exitCode, exitCode) << real.path << ": " << result.err;
      for (const std::string_view text : texts)
        EXPECT_NE(result.out.find(text), std::string::npos) << real.path << " lacks " << text;
      for (const std::string_view text : said)
        EXPECT_NE(result.err.find(text), std::string::npos) << real.path << ": " << result.err;
      if (texts.empty()) {
        EXPECT_EQ(result.out, "") << real.path;
      }
    }
  }
}

// Runs `check` on what `info` says of each real part, as text and as JSON.
void ForEachRealPart(
    const std::function<void(const os::Path&, const std::string&, const nlohmann::json&)>& check) {
  for (const test::CorpusCase& real : test::CorpusCases("part")) {
    const test::RunResult text = RunQuilmora({"info", real.path});
    const test::RunResult json = RunQuilmora({"info", real.path, "--json"});
    ASSERT_EQ(json.exitCode, 0) << real.path << ": " << json.err;
    check(real.path, text.out, nlohmann::json::parse(json.out));
  }
}

// The lines of `text` from the first that starts with `first` up to the next that is indented no
// deeper; empty if there is none.
std::vector<std::string> Section(const std::string& text, std::string_view first) {
  const auto indent = [](const std::string& line) { return line.find_first_not_of(' '); };
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!lines.empty() && indent(line) <= indent(lines.front())) break;
    if (!lines.empty() || line.starts_with(first)) lines.push_back(line);
  }
  return lines;
}

// A part keeps a hidden body for each step of its history, and each carries the body's material:
// the text form counts them rather than repeat a line for each.
TEST(Info, CountsTheStepsOfAPartsHistoryAndSaysEachLineOnce) {
  SKIP_WITHOUT_CORPUS();
  int withHistory = 0;
  ForEachRealPart([&](const os::Path& path, const std::string& text, const nlohmann::json& json) {
    const auto bodies = json.value("bodies", nlohmann::json::array());
    const auto steps =
        std::ranges::count_if(bodies, [](const auto& body) { return body.contains("history"); });
    if (steps > 0) {
      ++withHistory;
      EXPECT_NE(text.find(fmt::format("  {} hidden bod", steps)), std::string::npos) << path << "\n"
                                                                                     << text;
    }
    for (const std::string_view section : {"bodies", "material"}) {
      std::vector<std::string> lines = Section(text, section);
      std::ranges::sort(lines);
      EXPECT_EQ(std::ranges::adjacent_find(lines), lines.end()) << path << "\n" << text;
    }
    EXPECT_TRUE(Section(text, "material").empty() || Section(text, "containers").empty() ||
                text.find("\nmaterial") < text.find("\ncontainers"))
        << path;
  });
  EXPECT_GT(withHistory, 0);
}

// Under each view, its texts and its dimensions as the JSON form gives them.
TEST(Info, ShowsTheTextsAndDimensionsOfEachViewOfADrawing) {
  SKIP_WITHOUT_CORPUS();
  int shown = 0;
  for (const test::CorpusCase& real : test::CorpusCases("drawing")) {
    const test::RunResult json = RunQuilmora({"info", real.path, "--json"});
    if (json.exitCode != 0) continue;
    const std::string text = RunQuilmora({"info", real.path}).out;
    for (const auto& sheet : nlohmann::json::parse(json.out).value("sheets", nlohmann::json())) {
      std::size_t sheetTexts = 0, sheetDimensions = 0;
      // Two views may share a name, so each is looked for after the one before.
      std::size_t at = text.find("sheet      " + sheet["name"].get<std::string>());
      ASSERT_NE(at, std::string::npos) << real.path;
      for (const auto& view : sheet["views"]) {
        const std::string heading = "  view     " + view["name"].get<std::string>() + "  scale";
        at = text.find(heading, at);
        ASSERT_NE(at, std::string::npos) << real.path << ": " << heading;
        const std::vector<std::string> lines = Section(text.substr(at++), heading);
        const auto says = [&](const char* label, const std::string& shown) {
          const std::string first = shown.substr(0, shown.find('\n'));
          return std::ranges::any_of(lines, [&](const std::string& line) {
            return line.starts_with(fmt::format("    {:<11}{}", label, first));
          });
        };
        for (const auto& [label, key] : {std::pair{"text", "texts"}, {"dimension", "dimensions"}})
          for (const auto& shownText : view[key]) {
            ++shown;
            EXPECT_TRUE(says(label, shownText.get<std::string>()))
                << real.path << ": " << view["name"] << " lacks " << shownText;
          }
        sheetTexts += view["texts"].size();
        sheetDimensions += view["dimensions"].size();
      }
      // The sheet's own lists, which the corpus checks read, hold those of its views.
      EXPECT_EQ(sheet["texts"].size(), sheetTexts) << real.path;
      EXPECT_EQ(sheet["dimensions"].size(), sheetDimensions) << real.path;
    }
  }
  EXPECT_GT(shown, 0);
}

// Each feature's line shows its main value, as its reader read it for the JSON form.
TEST(Info, ShowsTheMainValuesOfEachFeatureOnItsLine) {
  SKIP_WITHOUT_CORPUS();
  int shown = 0;
  ForEachRealPart([&](const os::Path& path, const std::string& text, const nlohmann::json& json) {
    for (const auto& feature : json.value("features", nlohmann::json())) {
      const auto& attributes = feature.value("attributes", nlohmann::json::object());
      const std::string line = fmt::format("{}  {}  ", feature["name"].get<std::string>(),
                                           feature["type"].get<std::string>());
      std::string value;
      if (attributes.contains("EndLimit") && attributes["EndLimit"].is_object() &&
          attributes["EndLimit"].value("type", "") == "Dimension")
        value = fmt::format("{:g} mm", attributes["EndLimit"]["length"].get<double>());
      else if (attributes.contains("Diameter") && attributes.contains("BottomLimitLength"))
        value = fmt::format("Ø{:g} depth", attributes["Diameter"].get<double>());
      else if (attributes.contains("AngularCount"))
        value = fmt::format("{} x", attributes["AngularCount"].get<int>());
      else if (attributes.contains("Radius"))
        value = fmt::format("R{:g}", attributes["Radius"].get<double>());
      else if (attributes.contains("CenterCurve") && !attributes.contains("Thickness"))
        value = "along " + attributes["CenterCurve"].get<std::string>();
      if (value.empty()) continue;
      ++shown;
      EXPECT_NE(text.find(line + value), std::string::npos) << path << ": " << line + value;
    }
  });
  EXPECT_GT(shown, 0);
}

// A part's body and a geometrical set carry each their own material, which reaches the solid and
// the sheet that they hold; a product applies another to one of its instances.
TEST(Info, GivesTheMaterialsThatWereWritten) {
  using namespace writer;
  const os::TemporaryFolder folder;
  MaterialRecord copper{.name = "Copper"}, steel{.name = "Steel"}, zinc{.name = "Zinc"};
  CCatiaV5Session::InitializeV5Session();
  ASSERT_EQ(CCatV5Module::InitializeCATPart({.material = copper}, 9), status::kOk);
  ASSERT_GT(CCatV5Module::CreateV5File((folder / "Plate.CATPart").native()), 0);
  test::MakeDrilledPlate();
  const int set =
      CCatV5Module::CreateCurrentBody({.bodyKind = BodyKind::kGeometricalSet, .material = zinc}, 0);
  ASSERT_GT(set, 0);
  ASSERT_EQ(CCatV5Module::SetCurrentBody(set), status::kOk);
  test::MakeSheet();
  ASSERT_EQ(CCatiaV5Session::TerminateV5Session(), 0);
  CCatiaV5Session::InitializeV5Session();
  ASSERT_EQ(CCatV5Module::InitializeCATProduct(9), status::kOk);
  ASSERT_GT(CCatV5Module::CreateV5File((folder / "Set.CATProduct").native()), 0);
  ASSERT_EQ(CCatV5Module::AddExistingComponent((folder / "Plate.CATPart").native()), 1);
  ASSERT_EQ(CCatV5Module::AddExistingComponent((folder / "Plate.CATPart").native()), 2);
  ASSERT_EQ(CCatV5Module::SetComponentMaterial(2, steel), status::kOk);
  ASSERT_EQ(CCatiaV5Session::TerminateV5Session(), 0);

  const test::RunResult part = RunQuilmora({"info", folder / "Plate.CATPart", "--json"});
  ASSERT_EQ(part.exitCode, 0) << part.err;
  const auto bodies = nlohmann::json::parse(part.out)["bodies"];
  ASSERT_EQ(bodies.size(), 2u) << part.out;
  EXPECT_EQ(bodies[0]["material"], "Copper") << part.out;
  EXPECT_EQ(bodies[1]["material"], "Zinc") << part.out;

  const test::RunResult product = RunQuilmora({"info", folder / "Set.CATProduct", "--json"});
  ASSERT_EQ(product.exitCode, 0) << product.err;
  const auto components = nlohmann::json::parse(product.out)["components"];
  ASSERT_EQ(components.size(), 2u) << product.out;
  EXPECT_EQ(components[0]["material"], "Copper");
  EXPECT_EQ(components[1]["material"], "Steel");
}

// A capture is shown in a view as the annotations are, but is no annotation of its own.
TEST(Info, ListsTheAnnotationsOfAPartBesideItsCaptures) {
  using namespace writer;
  const os::TemporaryFolder folder;
  CCatiaV5Session::InitializeV5Session();
  ASSERT_EQ(CCatV5Module::InitializeCATPart({}, 16), status::kOk);
  ASSERT_GT(CCatV5Module::CreateV5File((folder / "Noted.CATPart").native()), 0);
  test::MakeDrilledPlate();
  Annotation3D text{.kind = AnnotationKind::kText};
  text.text = "Deburr";
  ASSERT_EQ(CCatV5Module::CreatePartAnnotation(text), 1);
  ASSERT_EQ(CCatV5Module::CreateAnnotation({.name = "Front"}), 1);
  ASSERT_EQ(CCatiaV5Session::TerminateV5Session(), 0);

  const test::RunResult result = RunQuilmora({"info", folder / "Noted.CATPart", "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto annotations = nlohmann::json::parse(result.out)["annotations"];
  ASSERT_EQ(annotations.size(), 2u) << result.out;
  EXPECT_EQ(annotations[0]["kind"], "text");
  EXPECT_EQ(annotations[0]["text"], "Deburr");
  EXPECT_TRUE(annotations[1]["kind"].is_null()) << result.out;
}

// The bodies of a transmit file with their looks, and where each instance puts its part.
TEST(Info, ListsTheBodiesAndInstancesOfATransmitFile) {
  const os::TemporaryFolder folder;
  const os::Path plate = test::WritePart(folder / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path product =
      test::WriteProduct(folder / "Set.CATProduct", {{plate}, {plate, {.origin = {50, 0, 0}}}});
  ASSERT_EQ(RunQuilmora({"import", product, "-o", folder / "Set.x_t"}).exitCode, 0);

  const test::RunResult json = RunQuilmora({"info", folder / "Set.x_t", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto info = nlohmann::json::parse(json.out);
  ASSERT_EQ(info["bodies"].size(), 1u) << json.out;  // One body, placed twice.
  const auto& body = info["bodies"][0];
  EXPECT_EQ(body["kind"], "solid");
  EXPECT_EQ(body["name"], "PartBody") << json.out;
  EXPECT_EQ(body["layer"], 7);
  EXPECT_EQ(body["faces"], 7);
  EXPECT_NEAR(body["volume"].get<double>(), test::kPlateVolume, 1e-6 * test::kPlateVolume);
  EXPECT_EQ(body["box"], nlohmann::json({0, 0, 0, 40, 30, 10}));
  EXPECT_TRUE(body["colour"].is_string() || body.contains("face colours")) << json.out;
  std::vector<std::string> placed;
  for (const auto& placement : info["placements"])
    if (placement["in"] == "Set")
      placed.push_back(placement["name"].get<std::string>() + " at " +
                       placement["placement"][0][3].dump());
  EXPECT_EQ(placed, (std::vector<std::string>{"Plate.1 at 0.0", "Plate.2 at 50.0"})) << json.out;

  const test::RunResult text = RunQuilmora({"info", folder / "Set.x_t"});
  for (const char* said : {"placements of parts in assemblies", "bodies\n  solid   PartBody",
                           "layer 7  7 faces", "Plate.2  places Plate in Set  at 50.000"})
    EXPECT_NE(text.out.find(said), std::string::npos) << said << "\n" << text.out;
}

// A colour that the kernel leaves out as it reads is told, not dropped silently.
TEST(Info, SaysWhatTheReadOfATransmitFileLeftOut) {
  const os::TemporaryFolder folder;
  const os::Path file = folder / "Pin.x_t";
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    examples::Save(
        examples::Coloured(examples::Named(examples::Cylinder(1, 10), "Pin"), {51, 102, 255}),
        file);
  }
  Bytes bytes;
  ASSERT_FALSE(os::ReadFile(file, bytes));
  std::string text(AsText(bytes));
  const std::size_t colour = text.find(" .2 .4 1 ");
  ASSERT_NE(colour, std::string::npos) << text;
  text.replace(colour, 9, " nan .4 1 ");
  ASSERT_FALSE(os::WriteFile(file, AsBytes(text)));
  constexpr std::string_view kNote =
      "The colour of body \"Pin\" is not a colour (nan, 0.4, 1), so it is left out.";

  const test::RunResult json = RunQuilmora({"info", file, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["notes"], nlohmann::json::array({kNote})) << json.out;
  const test::RunResult plain = RunQuilmora({"info", file});
  EXPECT_NE(plain.out.find(fmt::format("notes\n  {}\n", kNote)), std::string::npos) << plain.out;
}

// A body whose faces differ in colour lists each colour with the faces that show it; a face
// without a colour of its own shows the body's.
TEST(Info, ListsTheFacesOfEachColourOfABody) {
  const os::TemporaryFolder folder;
  const os::Path file = folder / "Pin.x_t";
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    const PK_BODY_t pin = examples::Coloured(examples::Cylinder(1, 10), {51, 102, 255});
    examples::Save(examples::ColourFaces(pin, PK_CLASS_cyl, {255, 0, 0}), file);
  }
  const test::RunResult json = RunQuilmora({"info", file, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto body = nlohmann::json::parse(json.out)["bodies"][0];
  EXPECT_EQ(body["colour"], "#3366ff");
  const auto& byColour = body["faces by colour"];
  ASSERT_EQ(byColour.size(), 2u) << json.out;
  const std::vector<int> planes = byColour["#3366ff"], side = byColour["#ff0000"];
  ASSERT_EQ(planes.size(), 2u);
  ASSERT_EQ(side.size(), 1u);
  EXPECT_EQ(planes[0] + planes[1] + side[0], 1 + 2 + 3);
  const std::string plain = RunQuilmora({"info", file}).out;
  const std::string listed = planes[1] == planes[0] + 1
                                 ? fmt::format("{}-{}", planes[0], planes[1])
                                 : fmt::format("{}, {}", planes[0], planes[1]);
  EXPECT_NE(plain.find(fmt::format("faces #3366ff {}; #ff0000 {}\n", listed, side[0])),
            std::string::npos)
      << plain;
}

// A part lists under each body its faces of another colour than the body's, numbered as they are in
// the import's transmit file, where `info` finds them by the same numbers.
TEST(Info, ListsTheFacesOfAPartsBodyThatHaveAColourOfTheirOwn) {
  const os::TemporaryFolder folder;
  const os::Path part = test::WritePart(folder / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path imported = folder / "Plate.x_t";
  ASSERT_EQ(RunQuilmora({"import", part, "-o", imported}).exitCode, 0);
  const auto written = nlohmann::json::parse(RunQuilmora({"info", imported, "--json"}).out);
  const std::vector<int> red = written["bodies"][0]["faces by colour"]["#ff0000"];
  ASSERT_EQ(red.size(), 1u) << written.dump();

  const test::RunResult json = RunQuilmora({"info", part, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto body = nlohmann::json::parse(json.out)["bodies"][0];
  // The blue of the body's other faces is the body's own, and says nothing more.
  EXPECT_EQ(body["faces by colour"], nlohmann::json({{"#ff0000", red}})) << json.out;
  const std::string plain = RunQuilmora({"info", part}).out;
  EXPECT_NE(plain.find(fmt::format("  solid    Solid.1  faces #ff0000 {}\n", red[0])),
            std::string::npos)
      << plain;
}

// A loss names its body as `info` lists the part's bodies, by its place where it has no name. A
// face that was left out has no number among the faces written, so the loss gives those as `info`
// counts them in the output: the part's own faces are numbered otherwise, and split more finely.
TEST(Info, NamesTheBodyAndTheFacesOfALossAsItListsThem) {
  const os::TemporaryFolder folder;
  const os::Path torn = test::WritePart(folder / "Torn.CATPart", test::MakeTornBox);
  const os::Path nameless = test::WritePart(folder / "Nameless.CATPart", test::MakeTornBox);
  Bytes bytes;
  ASSERT_FALSE(os::ReadFile(nameless, bytes));
  // Without its tree, no body of the part has a name.
  std::ranges::fill(test::StoredContainer(bytes, "CATPrtCont"), 0);
  ASSERT_FALSE(os::WriteFile(nameless, bytes));
  constexpr std::string_view kLoss =
      "A face could not be trimmed to its boundary and was left out.";
  for (const auto& [part, listed, subject] :
       {std::tuple{torn, "Solid.1", "body \"Solid.1\""}, {nameless, "(body 1)", "body 1"}}) {
    SCOPED_TRACE(part);
    const os::Path output = folder / "out.x_t";
    const test::RunResult import = RunQuilmora({"import", part, "-o", output, "--overwrite"});
    ASSERT_EQ(import.exitCode, 3) << import.err;
    EXPECT_NE(RunQuilmora({"info", part}).out.find(fmt::format("bodies\n  solid    {}\n", listed)),
              std::string::npos);
    const test::RunResult written = RunQuilmora({"info", output, "--json"});
    const auto bodies = nlohmann::json::parse(written.out)["bodies"];
    ASSERT_EQ(bodies.size(), 1u) << written.out;
    EXPECT_NE(import.err.find(fmt::format("{} ({} faces in \"{}\"): {}\n", subject,
                                          bodies[0]["faces"].get<int>(),
                                          bodies[0]["name"].get<std::string>(), kLoss)),
              std::string::npos)
        << import.err;
    // One message for the one face.
    std::size_t said = 0;
    for (std::size_t at = import.err.find(kLoss); at != std::string::npos;
         at = import.err.find(kLoss, at + 1))
      ++said;
    EXPECT_EQ(said, 1u) << import.err;
  }
}

// Both exports number a face as `info` numbers the faces of its body in the transmit file, name
// its body as `info` lists it, and say one thing of each: a face that was left out is not also
// said to be missing from the display.
TEST(Info, NumbersTheFacesOfAnExportsLossesAsItDoes) {
  SKIP_WITHOUT_CORPUS();
#ifdef __SANITIZE_ADDRESS__
  // Every corpus transmit file exported in turn takes many minutes under the sanitizer; the
  // numbering is the same in the release build, which runs it.
  GTEST_SKIP() << "slow under the address sanitizer";
#endif
  const std::regex named(R"re(body (?:"([^"]*)"|(\d+)): face (\d+) of (\d+)[^:]*: )re");
  for (const std::string_view output : {"exported.CATPart", "exported.model"}) {
    SCOPED_TRACE(output);
    int named_faces = 0;
    for (const test::CorpusCase& real : test::CorpusCases("transmit")) {
      const os::TemporaryFolder folder;
      const test::RunResult exported =
          RunQuilmora({"export", real.path, "-o", folder / std::string(output)});
      if (exported.err.empty()) continue;
      const auto bodies =
          nlohmann::json::parse(RunQuilmora({"info", real.path, "--json"}).out)["bodies"];
      std::set<std::string> faces;
      for (auto at = std::sregex_iterator(exported.err.begin(), exported.err.end(), named);
           at != std::sregex_iterator(); ++at) {
        ++named_faces;
        const std::string body = (*at)[1].matched ? (*at)[1].str() : "#" + (*at)[2].str();
        const int count = std::stoi((*at)[4]);
        const auto isListed = [&](const auto& listed) {
          return listed["name"] == body && listed["faces"] == count;
        };
        EXPECT_TRUE((*at)[1].matched ? std::ranges::any_of(bodies, isListed)
                                     : bodies.at(std::stoul((*at)[2]) - 1)["faces"] == count)
            << real.path << ": " << at->str();
        EXPECT_TRUE(faces.insert(body + " " + (*at)[3].str()).second)
            << real.path << ": " << exported.err;
      }
    }
    EXPECT_GT(named_faces, 0);
  }
}

// An export's loss names a body without a name by its place, as `info` lists the transmit file.
TEST(Info, NamesTheUnnamedBodyOfAnExportsLossAsItListsIt) {
  const os::TemporaryFolder folder;
  const os::Path file = folder / "Needles.x_t";
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    const auto block = [](double size) {
      return examples::Prism({{{0, 0}}, {{size, 0}}, {{size, size}}, {{0, size}}}, size);
    };
    // A hole too fine for V5 to hold, so that no solid can be made of it.
    const PK_BODY_t needle =
        examples::Prism({{{0, 0}}, {{9, 0}}, {{9, 9}}, {{0, 9}}}, 5, {{{4, 4}, 4e-4}});
    examples::Save(examples::Assembly({{examples::Named(block(2), "Block")}, {block(3)}, {needle}}),
                   file);
  }
  const std::string listed = RunQuilmora({"info", file}).out;
  EXPECT_NE(listed.find("(body 3)"), std::string::npos) << listed;
  const test::RunResult exported = RunQuilmora({"export", file, "-o", folder / "out.CATPart"});
  EXPECT_EQ(exported.exitCode, 3) << exported.err;
  EXPECT_NE(exported.err.find("body 3: A solid could not be made"), std::string::npos)
      << exported.err;
  // Those that the file's reading finds say so too.
  EXPECT_NE(exported.err.find("Needles.x_t: body 3: face 6 of 7: A face could not be made"),
            std::string::npos)
      << exported.err;
}

TEST(Info, MarksTheHiddenBodiesOfAPart) {
  const os::TemporaryFolder folder;
  const os::Path hidden = test::WritePart(folder / "Hidden.CATPart", test::MakeHiddenHollowCube);
  const test::RunResult text = RunQuilmora({"info", hidden});
  EXPECT_NE(text.out.find("bodies\n  solid    Solid.1  hidden\n"), std::string::npos) << text.out;
  const auto info = nlohmann::json::parse(RunQuilmora({"info", hidden, "--json"}).out);
  EXPECT_EQ(info["bodies"][0]["hidden"], true);
}

// Damage to the part's specification stream keeps what was read before it; what follows is marked
// as not known.
TEST(Info, KeepsTheFeaturesThatADamagedTreeReadBeforeItsDamage) {
  const os::TemporaryFolder folder;
  const os::Path path = test::WritePart(folder / "Damaged.CATPart", test::MakeDrilledPlate);
  Bytes bytes;
  ASSERT_FALSE(os::ReadFile(path, bytes));
  const std::span<std::uint8_t> tree = test::StoredContainer(bytes, "CATPrtCont");
  ASSERT_GE(tree.size(), 256u);
  std::ranges::fill(tree.subspan(tree.size() * 3 / 4, 64), 0xFF);
  ASSERT_FALSE(os::WriteFile(path, bytes));
  const test::RunResult result = RunQuilmora({"info", path, "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("cannot be read"), std::string::npos) << result.err;
  const auto info = nlohmann::json::parse(result.out);
  const auto& features = info["features"];
  const auto body =
      std::ranges::find(features, "PartBody", [](const auto& f) { return f["name"]; });
  ASSERT_NE(body, features.end()) << features;
  // The damage came before its links were read.
  EXPECT_EQ(body->value("unknown", false), true);
}

// Where `content` lies whole in `document`, for a test to damage; empty where it does not.
std::span<std::uint8_t> Within(Bytes& document, ByteView content) {
  const auto found = std::ranges::search(document, content);
  if (content.empty() || found.empty()) return {};
  return std::span(found.begin(), found.end());
}

// Each `from` in the document's bytes replaced by `to`, of its length.
void Rename(Bytes& document, std::string_view from, std::string_view to) {
  for (auto at = std::ranges::search(document, from).begin(); at != document.end();
       at = std::ranges::search(at, document.end(), from.begin(), from.end()).begin())
    std::ranges::copy(to, at);
}

// A catalogue as far as a reader can tell: a part of ours with a material, whose part and product
// containers take other names, so that its materials are all that it holds.
Bytes MaterialsAlone(const os::Path& folder) {
  const os::Path path = folder / "Materials.CATPart";
  using namespace writer;
  CCatiaV5Session::InitializeV5Session();
  EXPECT_EQ(CCatV5Module::InitializeCATPart({.material = MaterialRecord{.name = "Copper"}}, 9),
            status::kOk);
  EXPECT_GT(CCatV5Module::CreateV5File(path.native()), 0);
  test::MakeDrilledPlate();
  EXPECT_EQ(CCatiaV5Session::TerminateV5Session(), 0);
  Bytes bytes;
  EXPECT_FALSE(os::ReadFile(path, bytes));
  Rename(bytes, "CATPrtCont", "CATPrtXont");
  Rename(bytes, "CATProdCont", "CATProdXont");
  return bytes;
}

// The first drawing of the corpus that `info` reads whole, and whose container lies in one piece.
std::optional<os::Path> FirstDrawingInCorpus() {
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator walk(test::CorpusFolder(), error), end;
       !error && walk != end; walk.increment(error)) {
    if (walk->path().extension() != ".CATDrawing") continue;
    v5::C5File file;
    if (file.Open(walk->path()) != 0) continue;
    const v5::C5ContainerEntry* entry = file.FindContainer("CATDrwCont");
    if (entry == nullptr) continue;
    const ByteView stored = file.ViewContainer(entry).View(), whole = file.ViewBytes().View();
    if (stored.data() < whole.data() || stored.data() + stored.size() > whole.data() + whole.size())
      continue;
    const test::RunResult info = RunQuilmora({"info", walk->path()});
    if (info.exitCode == 0 && info.err.empty()) return walk->path();
  }
  return std::nullopt;
}

// What `info` cannot read of a document it says as the import does: none of its content is a
// failure, some of it a loss, never a success.
TEST(Info, FailsOrSaysALossWhereItCannotReadTheContent) {
  const os::TemporaryFolder folder;
  struct Case {
    std::string name;
    Bytes sound, damaged;
    int exitCode;
    os::Path original;  // Where the sound document lies, beside what it names.
  };
  std::vector<Case> cases;
  {
    Case catalogue{"Damaged.CATMaterial", MaterialsAlone(folder.GetPath()), {}, 1};
    catalogue.damaged = catalogue.sound;
    const std::span<std::uint8_t> stream =
        test::StoredContainer(catalogue.damaged, "CATMaterialCont");
    ASSERT_GE(stream.size(), 64u);
    std::ranges::fill(stream.subspan(stream.size() / 4, stream.size() / 2), 0xFF);
    cases.push_back(std::move(catalogue));
  }
  const os::Path plate = test::WritePart(folder / "Plate.CATPart", test::MakeDrilledPlate);
  Bytes product;
  ASSERT_FALSE(os::ReadFile(test::WriteProduct(folder / "Set.CATProduct", {{plate}}), product));
  v5::C5File file;
  ASSERT_EQ(file.Open(product), 0);
  // Its structure: nothing of it is read, whether the header that names its release is damaged
  // too or not.
  const Bytes structure = file.ReadContainer("CATProdCont");
  ASSERT_GT(structure.size(), 512u + 64u);
  for (const std::size_t from : {std::size_t{0}, std::size_t{512}}) {
    cases.push_back({fmt::format("Structure{}.CATProduct", from), product, product, 1});
    std::ranges::fill(Within(cases.back().damaged, structure).subspan(from), 0xFF);
  }
  // One of its links to other documents: the rest of it is read. The first byte whose change the
  // reader takes for that damage.
  cases.push_back({"Link.CATProduct", product, product, 3});
  const Bytes links = file.ReadStream("CATDocumentProperty");
  const std::span<std::uint8_t> stored = Within(cases.back().damaged, links);
  ASSERT_FALSE(stored.empty());
  bool damaged = false;
  for (std::size_t i = 0; i < links.size() && !damaged; ++i) {
    Bytes changed = links;
    changed[i] ^= 0xFF;
    const v5::CC5DocProp read(changed);
    damaged = read.GetStatus() == v5::DocPropStatus::kRead && read.GetRefusedCount() > 0;
    if (damaged) std::ranges::copy(changed, stored.begin());
  }
  ASSERT_TRUE(damaged) << "no change of one byte damages a link alone";
  // Our writers make no drawings.
  if (std::filesystem::exists(test::CorpusFolder())) {
    if (const auto drawing = FirstDrawingInCorpus()) {
      Case drawn{"Damaged.CATDrawing", {}, {}, 1, *drawing};
      ASSERT_FALSE(os::ReadFile(*drawing, drawn.sound));
      drawn.damaged = drawn.sound;
      const std::span<std::uint8_t> stream = test::StoredContainer(drawn.damaged, "CATDrwCont");
      ASSERT_GE(stream.size(), 64u);
      std::ranges::fill(stream.subspan(stream.size() / 4, stream.size() / 2), 0xFF);
      cases.push_back(std::move(drawn));
    }
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Sound, it reads whole: the damage alone makes the difference.
    os::Path sound = each.original;
    if (sound.empty()) {
      sound = folder / ("Sound" + os::Path(each.name).extension().native());
      ASSERT_FALSE(os::WriteFile(sound, each.sound));
    }
    const test::RunResult whole = RunQuilmora({"info", sound});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_EQ(whole.err, "");
    const os::Path damaged = folder / each.name;
    ASSERT_FALSE(os::WriteFile(damaged, each.damaged));
    const test::RunResult result = RunQuilmora({"info", damaged});
    EXPECT_NE(result.err, "");
    EXPECT_EQ(result.exitCode, each.exitCode) << result.err;
  }
}

}  // namespace
}  // namespace quilmora
