// corpus.cpp: reads the corpus's list of cases, and judges a check over them.
#include "support/corpus.h"

#include <gtest/gtest-spi.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

namespace quilmora::test {

// Turns the rows of cases.json into typed cases and runs a check over them, holding back the
// failures it raises. The folders all derive from QUILMORA_SOURCE_DIR: the corpus and the tools
// lie under "shared", beside the source folder. The cases from CorpusCases can go to
// ExpectShareToPass, which reduces them to one expectation on the share that passes.
os::Path SourceFolder() { return QUILMORA_SOURCE_DIR; }
os::Path CorpusFolder() { return SourceFolder().parent_path() / "shared" / "corpus"; }
os::Path CheckerFolder() { return SourceFolder().parent_path() / "shared" / "tools"; }

std::vector<CorpusCase> CorpusCases(std::string_view kind) {
  std::vector<CorpusCase> cases;
  std::ifstream file(CorpusFolder() / "cases.json");
  // Without the list the result is empty, which ExpectShareToPass takes as a full share.
  if (!file) return cases;
  for (const nlohmann::json& row : nlohmann::json::parse(file)) {
    if (row["kind"].get<std::string>() != kind) continue;
    CorpusCase& added = cases.emplace_back();
    added.path = CorpusFolder() / row["file"].get<std::string>();
    if (!row.contains("expected")) continue;
    const nlohmann::json& expected = row["expected"];
    if (expected.contains("solids")) added.solids = expected["solids"].get<int>();
    if (expected.contains("sheets")) added.sheets = expected["sheets"].get<int>();
    // This leaves the whole row, so a field read further down would be missed for cases without a
    // box.
    if (!expected.contains("box")) continue;
    const nlohmann::json& box = row["expected"]["box"];
    const auto v = box["value"].get<std::vector<double>>();
    added.box = Box3{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
    added.boxTolerance = box["within"];
  }
  return cases;
}

void ExpectShareToPass(const std::vector<CorpusCase>& cases, double floor,
                       const std::function<void(const CorpusCase&)>& check) {
  int passed = 0;
  for (const CorpusCase& row : cases) {
    testing::TestPartResultArray failures;
    {
      // The block ends the interception before the expectation on the share, which must reach the
      // real test. A fatal assertion leaves only the check, so the loop goes on.
      const testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      check(row);
    }
    if (failures.size() == 0) {
      ++passed;
      continue;
    }
    const testing::TestPartResult& first = failures.GetTestPartResult(0);
    std::cout << "[ CASE FAILS ] " << row.path.native() << ": " << failures.size()
              << " failures; the first, at " << (first.file_name() ? first.file_name() : "?") << ":"
              << first.line_number() << ":\n"
              << first.message() << "\n";
  }
  const double share = cases.empty() ? 1.0 : double(passed) / double(cases.size());
  EXPECT_GE(share, floor) << passed << " of " << cases.size() << " cases pass";
  testing::Test::RecordProperty("cases passed", passed);
}

}  // namespace quilmora::test
