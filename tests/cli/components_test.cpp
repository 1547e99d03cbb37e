// components_test.cpp: where a product's components are looked for once the files have moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "../reader-v5/documents.h"
#include "held_documents.h"
#include "support/corpus.h"
#include "support/files.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"
#include "translation/tree/visual_attributes.h"
#include "writer-v5/api/module.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

// A project's folders "made/Assembly" and "made/Parts", and a plate in the second.
os::Path MakeFoldersAndPlate(const os::Path& folder) {
  std::filesystem::create_directories(folder / "made" / "Assembly");
  std::filesystem::create_directories(folder / "made" / "Parts");
  const os::Path plate =
      test::WritePart(folder / "made" / "Parts" / "Plate.CATPart", test::MakeDrilledPlate);
  return plate;
}

TEST(Components, AreFoundByTheirRecordedFoldersNearAMovedProduct) {
  const os::TemporaryFolder folder;
  const os::Path plate = MakeFoldersAndPlate(folder.GetPath());
  const os::Path pin =
      test::WritePart(folder / "made" / "Assembly" / "Pin.CATPart", test::MakeSheet);
  test::WriteProduct(folder / "made" / "Assembly" / "Set.CATProduct", {{plate}, {pin}});
  // As when a project is copied to another machine: the recorded paths lead nowhere.
  std::filesystem::rename(folder / "made", folder / "copied");

  const os::Path product = folder / "copied" / "Assembly" / "Set.CATProduct";
  const test::RunResult info = RunQuilmora({"info", product});
  EXPECT_NE(info.out.find("Plate.1  (Plate.CATPart)  found in ../Parts by its recorded folders"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("(Pin.CATPart)  found beside the product"), std::string::npos)
      << info.out;
  const test::RunResult imported = RunQuilmora({"import", product, "-o", folder / "Set.x_t"});
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
}

// A part that no recorded folder leads to is found where the user says, or in the tree that a
// recursive import takes; without either the product loses it.
TEST(Components, AreFoundInTheFoldersThatTheUserNames) {
  const os::TemporaryFolder folder;
  const os::Path plate = MakeFoldersAndPlate(folder.GetPath());
  test::WriteProduct(folder / "made" / "Assembly" / "Set.CATProduct", {{plate}});
  std::filesystem::create_directories(folder / "here" / "Set" / "elsewhere" / "deep");
  std::filesystem::rename(folder / "made" / "Assembly" / "Set.CATProduct",
                          folder / "here" / "Set" / "Set.CATProduct");
  std::filesystem::rename(plate, folder / "here" / "Set" / "elsewhere" / "deep" / "Plate.CATPart");
  std::filesystem::remove_all(folder / "made");
  const os::Path product = folder / "here" / "Set" / "Set.CATProduct";
  const os::Path parts = folder / "here" / "Set" / "elsewhere" / "deep";

  EXPECT_EQ(RunQuilmora({"info", product}).out.find("found in"), std::string::npos);
  EXPECT_NE(RunQuilmora({"import", product, "-o", folder / "lost.x_t"}).exitCode, 0);
  const test::RunResult info =
      RunQuilmora({"info", product, "--search", folder.GetPath(), "--search", parts});
  EXPECT_NE(info.out.find("(Plate.CATPart)  found in " + parts.native()), std::string::npos)
      << info.out;
  const test::RunResult searched =
      RunQuilmora({"import", product, "-o", folder / "searched.x_t", "--search", parts});
  EXPECT_EQ(searched.exitCode, 0) << searched.err;
  const test::RunResult tree =
      RunQuilmora({"import", folder / "here", "--recursive", "-o", folder / "tree"});
  EXPECT_EQ(tree.exitCode, 0) << tree.err;
  EXPECT_EQ(RunQuilmora({"info", product, "--search", folder / "none"}).exitCode, 2);
}

// A product's components as `info` lists them: each instance's name and its document's, and
// below it the same of a sub-product; siblings sorted, since their order is no part of the tree.
// Components that cannot come through, being missing or hidden, are left out.
std::string Tree(const nlohmann::json& parent, int indent = 0) {
  std::vector<std::string> lines;
  for (const nlohmann::json& component : parent.value("components", nlohmann::json::array())) {
    if (component.contains("problem") || !component.value("shown", true)) continue;
    const os::Path file = os::StoredFileName(component.value("file", ""));
    lines.push_back(std::string(indent, ' ') + component.value("name", "") + " (" +
                    file.stem().native() + ")\n" + Tree(component, indent + 2));
  }
  std::ranges::sort(lines);
  std::string tree;
  for (const std::string& line : lines) tree += line;
  return tree;
}

std::string TreeOf(const os::Path& product) {
  const test::RunResult info = RunQuilmora({"info", product, "--json"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  return info.exitCode == 0 ? Tree(nlohmann::json::parse(info.out)) : "";
}

// Into `back`/`name`.CATProduct and back, through the transmit file or through the host.
void RoundTrip(const os::Path& product, const os::Path& work, bool throughHost) {
  const os::Path back = work / "back" / product.filename();
  if (!throughHost) {
    const os::Path transmit = work / "product.x_t";
    const test::RunResult imported = RunQuilmora({"import", product, "-o", transmit});
    ASSERT_NE(imported.exitCode, 1) << imported.err;
    const test::RunResult exported = RunQuilmora({"export", transmit, "-o", back});
    ASSERT_NE(exported.exitCode, 1) << exported.err;
    return;
  }
  const test::RunResult imported =
      RunQuilmora({"host", "import", product, "-o", work / "host", "--answer", "no"});
  ASSERT_NE(imported.exitCode, 1) << imported.err;
  const os::Path assembly = work / "host" / product.stem() / (product.stem().native() + ".sldasm");
  const test::RunResult exported =
      RunQuilmora({"host", "export", assembly, "-o", back, "--answer", "no"});
  ASSERT_NE(exported.exitCode, 1) << exported.err;
}

using Roads = test::HeldDocuments;

TEST_F(Roads, AProductComesBackWithItsTreeAndNamesOnBoth) {
  const os::Path pin = test::WritePart(folder_ / "Pin.CATPart", test::MakeDrilledPlate);
  // A solid and a sheet, which stay one part.
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", [] {
    test::MakeDrilledPlate();
    test::MakeSheet();
  });
  // Nothing but its datum planes, as a part is made: CATIA shows it, so it comes back.
  const os::Path empty = test::WritePart(folder_ / "Empty.CATPart", [] {});
  const os::Path inner =
      test::WriteProduct(folder_ / "Inner.CATProduct", {{pin}, {plate}, {empty}});
  const os::Path product =
      test::WriteProduct(folder_ / "Top.CATProduct",
                         {{.file = inner, .name = "Left wing"},
                          {.file = pin, .placement = {.origin = {0, 0, 50}}, .name = "Pin@top/a"}});
  const std::string tree = TreeOf(product);
  ASSERT_EQ(tree,
            "Left wing (Inner)\n  Empty.1 (Empty)\n  Pin.1 (Pin)\n  Plate.1 (Plate)\n"
            "Pin@top/a (Pin)\n");
  for (const bool throughHost : {false, true}) {
    SCOPED_TRACE(throughHost ? "host" : "transmit file");
    const os::Path work = folder_ / (throughHost ? "host-road" : "file-road");
    RoundTrip(product, work, throughHost);
    // The host's component names take neither separator of its component paths.
    EXPECT_EQ(TreeOf(work / "back" / "Top.CATProduct"),
              throughHost ? "Left wing (Inner)\n  Empty.1 (Empty)\n  Pin.1 (Pin)\n  Plate.1 "
                            "(Plate)\nPin_top_a (Pin)\n"
                          : tree);
    const test::RunResult part = RunQuilmora({"info", work / "back" / "Plate.CATPart", "--json"});
    EXPECT_EQ(nlohmann::json::parse(part.out).value("bodies", nlohmann::json()).size(), 2u)
        << part.out;
    EXPECT_EQ(
        test::ListFolder(work / "back"),
        (throughHost ? std::vector<std::string>{"Empty.CATPart", "Inner.CATProduct", "Pin.CATPart",
                                                "Plate.CATPart", "Top.CATProduct", "Top.html"}
                     : std::vector<std::string>{"Empty.CATPart", "Inner.CATProduct", "Pin.CATPart",
                                                "Plate.CATPart", "Top.CATProduct"}));
  }
}

// The names of a document's shown bodies, as `info` lists them.
std::vector<std::string> BodyNames(const os::Path& document) {
  const test::RunResult info = RunQuilmora({"info", document, "--json"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  std::vector<std::string> names;
  if (info.exitCode != 0) return names;
  for (const nlohmann::json& body :
       nlohmann::json::parse(info.out).value("bodies", nlohmann::json()))
    if (!body.value("hidden", false)) names.push_back(body.value("name", ""));
  std::ranges::sort(names);
  return names;
}

// A transmit file carries each part's and product's properties, those that a user added among
// them, on the part that stands for it; a part imported alone, on each of its bodies.
TEST_F(Roads, APartsPropertiesComeBackThroughTheTransmitFile) {
  const os::Path bracket = test::WritePart(folder_ / "Bracket.CATPart", [] {
    test::MakeDrilledPlate();
    const auto added = [](std::string name, int type, writer::ParameterValue value) {
      return writer::AddedProperty{.name = std::move(name), .value = value, .type = type};
    };
    using namespace writer::parameter_kind;
    writer::CCatV5Module::SetFileProperties(
        {.partNumber = "BR-100",
         .revision = "B",
         .nomenclature = "Left bracket",
         .description = "Holds the pin",
         .source = writer::ProductSource::kBought,
         .addedProperties = {added("Supplier", kString, {.text = "ACME 4:2"}),
                             added("Batch", kInteger, {.integer = -12}),
                             added("Ratio", kReal, {.real = 0.1}),
                             added("Checked", kBoolean, {.boolean = true})}});
  });
  const os::Path product = test::WriteProduct(folder_ / "Set.CATProduct", {{bracket}});
  RoundTrip(product, folder_.GetPath(), false);
  const os::Path alone = folder_ / "alone" / "Bracket.CATPart";
  ASSERT_NE(RunQuilmora({"import", bracket, "-o", folder_ / "alone.x_t"}).exitCode, 1);
  ASSERT_NE(RunQuilmora({"export", folder_ / "alone.x_t", "-o", alone}).exitCode, 1);
  // The lines of `info` between "properties" and the next heading.
  const auto properties = [](const os::Path& document) {
    const std::string info = RunQuilmora({"info", document}).out;
    const std::size_t start = info.find("\nproperties\n");
    if (start == std::string::npos) return std::string();
    const std::size_t body = start + std::string_view("\nproperties\n").size();
    std::size_t end = body;
    while (end < info.size() && info[end] == ' ') end = info.find('\n', end) + 1;
    return info.substr(body, end - body);
  };
  const std::string kept = properties(bracket);
  EXPECT_NE(kept.find("PartNumber    BR-100"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Nomenclature  Left bracket"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Supplier"), std::string::npos) << kept;
  EXPECT_EQ(properties(folder_ / "back" / "Bracket.CATPart"), kept);
  EXPECT_EQ(properties(alone), kept);
  // The product's own number is its name, as the product written from the transmit file has it.
  EXPECT_NE(properties(folder_ / "back" / "Set.CATProduct").find("PartNumber    Set"),
            std::string::npos);
}

// The names that the host's part gives its solids and sheets: each takes the name after the last
// '-' of its first face's name, '@' made '_', unless an earlier body took it; else it keeps the
// name that the transmit file gave it.
std::vector<std::string> FirstFaceBodyNames(const os::Path& transmit) {
  translation::KernelSession session;
  EXPECT_TRUE(session.StartKernelSession());
  std::vector<std::string> names;
  std::set<std::string> given;
  std::vector<PK_PART_t> parts =
      translation::AskList(PK_PART_receive, transmit.c_str(), PK_transmit_format_text);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PK_PART_t part = parts[i];
    if (translation::Ask<PK_CLASS_t>(PK_ENTITY_ask_class, part) != PK_CLASS_body) {
      for (const PK_INSTANCE_t instance : translation::AskList(PK_ASSEMBLY_ask_instances, part))
        parts.push_back(translation::Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part);
      continue;
    }
    if (translation::Ask<PK_BODY_type_t>(PK_BODY_ask_type, part) == PK_BODY_type_wire) continue;
    std::string name = translation::GetVisualAttributes(part).name;
    const std::vector<PK_FACE_t> faces = translation::AskList(PK_BODY_ask_faces, part);
    const std::string first = faces.empty() ? "" : translation::GetVisualAttributes(faces[0]).name;
    if (const std::size_t hyphen = first.rfind('-');
        hyphen != std::string::npos && hyphen + 1 < first.size()) {
      std::string featured = first.substr(hyphen + 1);
      std::ranges::replace(featured, '@', '_');
      if (given.insert(featured).second) name = featured;
    }
    names.push_back(name);
  }
  std::ranges::sort(names);
  return names;
}

// The host's part as it saved it: the names of all its bodies, and of those shown.
std::pair<std::vector<std::string>, std::vector<std::string>> HostBodyNames(const os::Path& part) {
  std::vector<std::string> all, shown;
  const nlohmann::json document = nlohmann::json::parse(test::ReadText(part));
  for (const nlohmann::json& body : document.at("bodies")) {
    all.push_back(body.at("name"));
    if (!body.at("hidden").get<bool>()) shown.push_back(body.at("name"));
  }
  std::ranges::sort(all);
  std::ranges::sort(shown);
  return {all, shown};
}

// The written names that match no shown host name. Each host name is matched once, by an equal
// name or by the writer's numbering of it: "base_N" where the written part holds `base` already
// and N is the first number from 2 whose name it did not hold. `taken` names the written part's
// other features.
std::vector<std::string> UnmatchedNames(const std::vector<std::string>& written,
                                        std::multiset<std::string> shown,
                                        const std::multiset<std::string>& taken) {
  std::vector<std::string> numbered, unmatched;
  for (const std::string& name : written) {
    if (const auto found = shown.find(name); found != shown.end())
      shown.erase(found);
    else
      numbered.push_back(name);
  }
  for (const std::string& name : numbered) {
    const std::size_t cut = name.rfind('_');
    const std::string base = cut == std::string::npos ? "" : name.substr(0, cut);
    const auto found = shown.find(base);
    // The writer numbers only a name that is held already, counts up from 2 past the names
    // that others hold, and never gives one name twice.
    const auto held = [&](const std::string& other) {
      return taken.count(other) + static_cast<std::size_t>(std::ranges::count(written, other));
    };
    bool fits = found != shown.end() && held(base) > 0 && held(name) == 1;
    for (int n = 2; fits && base + "_" + std::to_string(n) != name; ++n)
      fits = held(base + "_" + std::to_string(n)) > 0;
    if (fits)
      shown.erase(found);
    else
      unmatched.push_back(name);
  }
  return unmatched;
}

TEST(Components, AWrittenBodyNameMatchesOneHostNameOrItsNumbering) {
  const struct {
    std::vector<std::string> written, shown, taken;
    std::vector<std::string> unmatched;
  } cases[] = {
      {{"A", "B"}, {"B", "A"}, {}, {}},
      {{"A", "A"}, {"A", "B"}, {}, {"A"}},
      // The main body holds the name, so the sheet of that name is numbered.
      {{"PartBody_2"}, {"PartBody"}, {"PartBody"}, {}},
      {{"Sheet_2"}, {"Sheet"}, {}, {"Sheet_2"}},
      {{"Sheet_3"}, {"Sheet"}, {"Sheet"}, {"Sheet_3"}},
      {{"Sheet_3"}, {"Sheet"}, {"Sheet", "Sheet_2"}, {}},
      {{"Sheet_2", "Sheet_2"}, {"Sheet", "Sheet"}, {"Sheet"}, {"Sheet_2", "Sheet_2"}},
      {{"Pad.1_7"}, {"Pad.1_7"}, {}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnmatchedNames(c.written, {c.shown.begin(), c.shown.end()},
                             {c.taken.begin(), c.taken.end()}),
              c.unmatched)
        << c.written.front();
}

// The names of everything in a written part's tree other than its shown bodies.
std::multiset<std::string> OtherFeatureNames(const os::Path& document) {
  const nlohmann::json info = nlohmann::json::parse(RunQuilmora({"info", document, "--json"}).out);
  std::multiset<std::string> names;
  for (const nlohmann::json& feature : info.value("features", nlohmann::json()))
    names.insert(feature.value("name", ""));
  for (const std::string& body : BodyNames(document))
    if (const auto found = names.find(body); found != names.end()) names.erase(found);
  return names;
}

// The host names each body after the feature that its first face names, not after the body the
// file had; its export writes those names back. A sheet whose name the written document already
// holds for its solids' body is numbered, as the command's road numbers it.
TEST_F(Roads, RealPartsTakeTheirFirstFacesNamesThroughTheHost) {
  SKIP_WITHOUT_CORPUS();
  std::vector<test::CorpusCase> some;
  const std::vector<test::CorpusCase> parts = test::CorpusCases("part");
  // Every fifteenth, since a host round trip of all would take the suite minutes.
  for (std::size_t i = 0; i < parts.size(); i += 15) some.push_back(parts[i]);
  int number = 0;
  test::ExpectShareToPass(some, 1.0, [&](const test::CorpusCase& real) {
    const os::Path work = folder_ / std::to_string(++number);
    const os::Path transmit = work / "part.x_t";
    ASSERT_NE(RunQuilmora({"import", real.path, "-o", transmit}).exitCode, 1);
    ASSERT_NE(
        RunQuilmora({"host", "import", real.path, "-o", work / "host", "--answer", "no"}).exitCode,
        1);
    const std::string stem = real.path.stem().native();
    const os::Path saved = work / "host" / stem / (stem + ".sldprt");
    const auto [all, shown] = HostBodyNames(saved);
    EXPECT_EQ(all, FirstFaceBodyNames(transmit));
    const os::Path back = work / "back.CATPart";
    ASSERT_NE(RunQuilmora({"host", "export", saved, "-o", back, "--answer", "no"}).exitCode, 1);
    const std::vector<std::string> written = BodyNames(back);
    ASSERT_EQ(written.size(), shown.size());
    EXPECT_EQ(UnmatchedNames(written, {shown.begin(), shown.end()}, OtherFeatureNames(back)),
              std::vector<std::string>());
  });
}

// Every real product, through the import and the export, keeps its tree and its names. A part
// whose bodies are all hidden comes back as an empty part, in its place.
class EveryRealProduct : public test::HeldDocuments, public testing::WithParamInterface<bool> {};

TEST_P(EveryRealProduct, KeepsItsTreeAndNames) {
  SKIP_WITHOUT_CORPUS();
  int number = 0;
  test::ExpectShareToPass(test::CorpusCases("product"), 1.0, [&](const test::CorpusCase& real) {
    const os::Path work = folder_ / std::to_string(++number);
    RoundTrip(real.path, work, GetParam());
    EXPECT_EQ(TreeOf(work / "back" / real.path.filename()), TreeOf(real.path));
  });
}

INSTANTIATE_TEST_SUITE_P(Roads, EveryRealProduct, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& road) {
                           return road.param ? "ThroughTheHost" : "ThroughTheTransmitFile";
                         });

}  // namespace
}  // namespace quilmora
