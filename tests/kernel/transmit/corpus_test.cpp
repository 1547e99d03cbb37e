// corpus_test.cpp: real transmit files keep their model through a round trip and the export's
// splits.
#include "support/corpus.h"

#include <nlohmann/json.hpp>

#include "kernel/topology/export_steps.h"
#include "support/files.h"

namespace quilmora::test {
namespace {

using TransmitCorpus = Workshop;

// What the independent checker says of each file, in order.
std::vector<nlohmann::json> Reports(const std::vector<std::string>& files) {
  const os::TemporaryFolder folder;
  std::vector<std::string> words{CheckerFolder() / "check-transmit", "--json"};
  for (const std::string& file : files) {
    words.push_back(folder / (std::to_string(words.size()) + ".x_t"));
    WriteText(words.back(), file);
  }
  const auto all = nlohmann::json::parse(test::Run(words).out);
  std::vector<nlohmann::json> reports;
  for (std::size_t i = 2; i < words.size(); ++i) {
    reports.push_back(all.at(words[i]));
    EXPECT_TRUE(reports.back().at("ok")) << "file " << i - 2 << ": " << reports.back();
  }
  return reports;
}

double TotalAmount(const Tags& parts) {
  double amount = 0;
  for (const PK_BODY_t body : BodiesOf(parts)) amount += AmountOf(body);
  return amount;
}

TEST_F(TransmitCorpus, FilesComeThroughAsTextAndAsBinary) {
  SKIP_WITHOUT_CORPUS();
  for (const CorpusCase& row : CorpusCases("transmit")) {
    SCOPED_TRACE(row.path);
    const std::string original = ReadText(row.path);
    const Tags parts = Received(original);
    ASSERT_EQ(parts.size(), 1u);
    std::vector files{original, Transmitted(parts), Transmitted(parts, PK_transmit_format_binary)};
    // The checker reads no machine's own binary, so the text rewrite stands in for it.
    const std::string_view data = std::string_view(original).substr(
        original.find("\n", original.find("**END_OF_HEADER")) + 1);
    if (data.starts_with('B')) files.erase(files.begin());
    const std::vector<nlohmann::json> reports = Reports(files);
    const double amount = TotalAmount(parts);
    for (std::size_t i = 1; i < files.size(); ++i) {
      for (const char* key : {"distinct", "expanded", "names", "colours", "vertex_box_mm"})
        EXPECT_EQ(reports[i].value(key, nlohmann::json()), reports[0].at(key));
      const Tags again = Received(files[i]);
      EXPECT_NEAR(TotalAmount(again), amount, 1e-8 * amount);
      ExpectSameBox(BoxOf(again.at(0)), BoxOf(parts[0]), 1e-9);
    }
  }
}

TEST_F(TransmitCorpus, BodiesKeepTheirVolumeThroughTheExportSplits) {
  SKIP_WITHOUT_CORPUS();
  for (const CorpusCase& row : CorpusCases("transmit")) {
    SCOPED_TRACE(row.path);
    const Tags parts = Received(ReadText(row.path));
    for (const PK_BODY_t body : BodiesOf(parts)) {
      const double amount = AmountOf(body);
      SplitForExport(body);
      EXPECT_NEAR(AmountOf(body), amount, 1e-6 * amount);
      ExpectExportable(body);
    }
    Reports({Transmitted(parts)});
  }
}

}  // namespace
}  // namespace quilmora::test
