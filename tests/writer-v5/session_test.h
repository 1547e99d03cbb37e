// session_test.h: a write session in a folder of its own, for one test.
#pragma once
#include <gtest/gtest.h>

#include "os/files.h"
#include "support/v5_rules.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"

namespace quilmora::writer {

// A one-letter text in the part's default font.
inline Annotation3D AText() {
  Annotation3D text{.kind = AnnotationKind::kText, .text = "T"};
  text.place = {.origin = {0, 0, 10}, .xAxis = {0, 1, 0}, .yAxis = {0, 0, 1}};
  return text;
}

class WriterSession : public testing::Test {
 protected:
  using Module = CCatV5Module;

  WriterSession() { CCatiaV5Session::InitializeV5Session(); }
  ~WriterSession() override { CCatiaV5Session::TerminateV5Session(); }
  // Whatever a test saved obeys the rules of real files.
  void TearDown() override { test::ExpectRealFileRulesInFolder(folder_.GetPath()); }

  std::string PathOf(std::string_view name) const { return (folder_ / name).string(); }

  // Each makes the document current and returns its path.
  std::string CreatePart(std::string_view name, int release, const ApiRecord& defaults = {}) {
    EXPECT_EQ(Module::InitializeCATPart(defaults, release), status::kOk);
    EXPECT_GT(Module::CreateV5File(PathOf(name)), 0);
    return PathOf(name);
  }
  std::string CreateProduct(std::string_view name, int release) {
    EXPECT_EQ(Module::InitializeCATProduct(release), status::kOk);
    EXPECT_GT(Module::CreateV5File(PathOf(name)), 0);
    return PathOf(name);
  }
  static void Close() { EXPECT_EQ(Module::CloseV5File(kCurrentDocument), 1); }

  // The groups that a part holds only when it needs them.
  struct Groups {
    bool sets = false, material = false, view = false, annotated = false;
  };
  // A part with a selection set, a material, a named view and a text as asked, saved.
  std::string SavePartWith(std::string_view name, int release, Groups groups) {
    ApiRecord defaults;
    if (groups.material) defaults.material = MaterialRecord{.name = "Steel"};
    const std::string path = CreatePart(name, release, defaults);
    if (groups.sets) {
      EXPECT_EQ(Module::CreateSelectionSet("Set"), 1);
    }
    if (groups.view) {
      EXPECT_EQ(Module::CreatePartNamedView({.name = "Top"}), 1);
    }
    if (groups.annotated) {
      EXPECT_GT(Module::CreatePartAnnotation(AText()), 0);
    }
    Close();
    return path;
  }

  os::TemporaryFolder folder_;
};

// The parameter is the release index.
class WriterAtRelease : public WriterSession, public testing::WithParamInterface<int> {};

inline const auto kAllReleases = testing::Range(0, 17);

inline std::string ReleaseName(const testing::TestParamInfo<int>& info) {
  return "V5R" + std::to_string(10 + info.param);
}

}  // namespace quilmora::writer
