// export_fixture.h: models built in the test's own kernel session, sent through the command, and
// received again.
#pragma once
#include <gtest/gtest.h>

#include "shapes.h"
#include "support/files.h"
#include "support/v5_rules.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"
#include "translation/tree/tree.h"

namespace quilmora::writer {

using namespace examples;
using translation::Ask;
using translation::AskList;
using Names = std::vector<std::string>;

inline PK_BODY_t Block(double size) {
  return Prism({{{0, 0}}, {{size, 0}}, {{size, size}}, {{0, size}}}, size);
}

// In cubic millimetres.
inline double VolumeOf(PK_BODY_t body) {
  double volume = 0;
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &body, 1, &volume, nullptr), PK_ERROR_no_errors);
  return volume * 1e9;
}

class ExportTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.StartKernelSession()); }
  // Whatever a test wrote obeys the rules of real files.
  void TearDown() override { test::ExpectRealFileRulesInFolder(out_.GetPath()); }

  os::Path Saved(PK_PART_t part) {
    Save(part, source_ / "model.x_t");
    return source_ / "model.x_t";
  }

  test::RunResult Export(PK_PART_t part, const std::string& name, int release = 19) {
    return test::RunQuilmora(
        {"export", Saved(part), "-o", out_ / name, "--release", std::to_string(release)});
  }

  // All that a document holds, flattened. Valid until the next call.
  const translation::CPsPart& Import(const std::string& name) {
    const os::Path file = source_ / "again.x_t";
    const test::RunResult result =
        test::RunQuilmora({"import", out_ / name, "-o", file, "--curves", "--points"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    tree_.emplace(translation::TreeOptions{});
    if (const auto parts = tree_->Receive(file)) tree_->ScanParts(*parts);
    return tree_->Root();
  }

  Names Written() const { return test::ListFolder(out_.GetPath()); }

  translation::KernelSession session_;
  os::TemporaryFolder source_, out_;
  std::optional<translation::EntityTree> tree_;
};

}  // namespace quilmora::writer
