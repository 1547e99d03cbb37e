// corpus_test.cpp: real transmit files keep their model through a round trip and the export's
// splits.
#include "support/corpus.h"

#include <nlohmann/json.hpp>

#include "kernel/topology/export_steps.h"
#include "support/files.h"

namespace quilmora::test {
namespace {

using TransmitCorpus = Workshop;

// What the independent checker says of each file, in order. Each must pass, or, where the first is
// a real file that the checker refuses by a hair, break its rules no more often than that file
// does.
std::vector<nlohmann::json> Reports(const std::vector<std::string>& files,
                                    bool firstIsReal = false) {
  const os::TemporaryFolder folder;
  std::vector<std::string> words{CheckerFolder() / "check-transmit", "--json"};
  for (const std::string& file : files) {
    words.push_back(folder / (std::to_string(words.size()) + ".x_t"));
    WriteText(words.back(), file);
  }
  const auto all = nlohmann::json::parse(test::Run(words).out);
  std::vector<nlohmann::json> reports;
  for (std::size_t i = 2; i < words.size(); ++i) reports.push_back(all.at(words[i]));
  const auto errors = [](const nlohmann::json& report) {
    return report.value("errors", nlohmann::json::array()).size();
  };
  const std::size_t allowed = firstIsReal ? errors(reports.front()) : 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (firstIsReal && i == 0) continue;
    EXPECT_TRUE(reports[i].at("ok") || errors(reports[i]) <= allowed)
        << "file " << i << ": " << reports[i];
  }
  return reports;
}

// Wires have nothing to measure.
Tags MeasurableBodies(const Tags& parts) {
  Tags bodies;
  for (const PK_BODY_t body : BodiesOf(parts))
    if (TypeOf(body) == PK_BODY_type_solid || TypeOf(body) == PK_BODY_type_sheet)
      bodies.push_back(body);
  return bodies;
}

Box3 BoxOfAll(const Tags& parts) {
  Box3 box;
  for (const PK_PART_t part : parts) box.Add(BoxOf(part));
  return box;
}

// What a report says under `key`. Several parts go out as one assembly with an instance of each,
// which a file that lists its parts side by side does not count.
nlohmann::json Counts(const nlohmann::json& report, const char* key, std::size_t parts) {
  nlohmann::json counts = report.value(key, nlohmann::json());
  if (parts > 1 && counts.is_object() && counts.contains("instances")) counts.erase("instances");
  return counts;
}

double TotalAmount(const Tags& parts) {
  double amount = 0;
  for (const PK_BODY_t body : MeasurableBodies(parts)) amount += AmountOf(body);
  return amount;
}

// Of the real transmit files, the shares on which every check below holds. A rewrite of one still
// leaves a vertex off its trimmed curve by more than a reader allows; after the export's splits,
// some with bands thinner than the split tolerance, or vertices off their curves, still leave an
// end of a trimming curve beyond its fin's precision, or change a volume by more than 1e-6. Raise
// each as its causes are mended.
constexpr double kShareComingThrough = 59.0 / 62;
constexpr double kShareSplitForExport = 51.0 / 62;

TEST_F(TransmitCorpus, FilesComeThroughAsTextAndAsBinary) {
  SKIP_WITHOUT_CORPUS();
  ExpectShareToPass(CorpusCases("transmit"), kShareComingThrough, [&](const CorpusCase& row) {
    const std::string original = ReadText(row.path);
    const Tags parts = Received(original);
    ASSERT_FALSE(parts.empty());
    std::vector files{original, Transmitted(parts), Transmitted(parts, PK_transmit_format_binary)};
    // The checker reads no machine's own binary, so the text rewrite stands in for it.
    const std::string_view data = std::string_view(original).substr(
        original.find("\n", original.find("**END_OF_HEADER")) + 1);
    const bool binary = data.starts_with('B');
    if (binary) files.erase(files.begin());
    const std::vector<nlohmann::json> reports = Reports(files, !binary);
    const double amount = TotalAmount(parts);
    // A report of a refused file has no counts; the text rewrite's then stand for them.
    const nlohmann::json& model = reports[0].contains("distinct") ? reports[0] : reports[1];
    for (std::size_t i = 1; i < files.size(); ++i) {
      for (const char* key : {"distinct", "expanded", "names", "colours", "vertex_box_mm"})
        EXPECT_EQ(Counts(reports[i], key, parts.size()), Counts(model, key, parts.size()));
      const Tags again = Received(files[i]);
      EXPECT_NEAR(TotalAmount(again), amount, 1e-8 * amount);
      ASSERT_EQ(again.size(), 1u);
      ExpectSameBox(BoxOf(again[0]), BoxOfAll(parts), 1e-9);
    }
  });
}

TEST_F(TransmitCorpus, BodiesKeepTheirVolumeThroughTheExportSplits) {
  SKIP_WITHOUT_CORPUS();
  ExpectShareToPass(CorpusCases("transmit"), kShareSplitForExport, [&](const CorpusCase& row) {
    const Tags parts = Received(ReadText(row.path));
    for (const PK_BODY_t body : MeasurableBodies(parts)) {
      const double amount = AmountOf(body);
      SplitForExport(body);
      EXPECT_NEAR(AmountOf(body), amount, 1e-6 * amount);
      ExpectExportable(body);
    }
    Reports({Transmitted(parts)});
  });
}

}  // namespace
}  // namespace quilmora::test
