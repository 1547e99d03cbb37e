// corpus.h: the real CAD files, which lie outside the repository and may be absent.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "common/vec.h"
#include "os/paths.h"

namespace quilmora::test {

struct CorpusCase {
  os::Path path;
  std::optional<Box3> box;  // Millimetres.
  double boxTolerance = 0;
  std::optional<int> solids, sheets;  // With every instance counted.
};

// The cases of one kind: "part", "product", "transmit" or "later release".
std::vector<CorpusCase> CorpusCases(std::string_view kind);

// Runs `check` on each case, as strictly as ever. A case that raises a failure is listed with its
// first failure, and the test fails when the share of cases that pass falls below `floor`: so real
// files that show a fault not yet mended are counted, as the corpus suites count them, and any
// further case that fails is a regression.
void ExpectShareToPass(const std::vector<CorpusCase>& cases, double floor,
                       const std::function<void(const CorpusCase&)>& check);

os::Path SourceFolder();
os::Path CorpusFolder();
// The folder of the independent checkers.
os::Path CheckerFolder();

}  // namespace quilmora::test

#define SKIP_WITHOUT_CORPUS()                                     \
  if (!std::filesystem::exists(::quilmora::test::CorpusFolder())) \
  GTEST_SKIP() << "no corpus beside the repository"
