// part_prefetch_test.cpp: parts opened ahead are the ones the walk asks for, whatever it asks.
#include <gtest/gtest.h>

#include <atomic>

#include "documents.h"
#include "os/files.h"
#include "reader-v5/run/part_build.h"
#include "reader-v5/run/part_prefetch.h"

namespace quilmora::reader {
namespace {

class PartPrefetchTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::function<void()>& fill) {
    return test::WritePart(folder_ / name, fill).native();
  }

  static std::string PathOf(const ProbedPart& opened) {
    return opened.part.document ? opened.part.document->GetPath().native() : "";
  }

  os::TemporaryFolder folder_;
  const v5::C5OpenOptions options_{.visibility = v5::VisibilityFilter::kAll};
};

TEST_F(PartPrefetchTest, GivesEachPartAskedForInAnyOrder) {
  const std::string plate = Write("Plate.CATPart", test::MakeDrilledPlate);
  const std::string cube = Write("Cube.CATPart", test::MakeHiddenHollowCube);
  const std::string sheet = Write("Sheet.CATPart", test::MakeSheet);
  const std::string torn = Write("Torn.CATPart", test::MakeTornBox);
  const std::string missing = (folder_ / "Missing.CATPart").native();

  PartPrefetch prefetch(options_, {plate, cube, missing, sheet, torn}, 1);
  // Past two that were expected first; then one passed over, one that was never listed, and the
  // rest in order.
  EXPECT_EQ(PathOf(prefetch.Open(sheet)), sheet);
  EXPECT_EQ(PathOf(prefetch.Open(plate)), plate);
  const std::string unlisted = Write("Unlisted.CATPart", test::MakeDrilledPlate);
  EXPECT_EQ(PathOf(prefetch.Open(unlisted)), unlisted);
  EXPECT_EQ(PathOf(prefetch.Open(torn)), torn);
  // Asked for twice: the second is opened again.
  EXPECT_EQ(PathOf(prefetch.Open(torn)), torn);
  EXPECT_EQ(prefetch.Open(missing).result, TVX_INPUT_NOT_FOUND);
}

TEST_F(PartPrefetchTest, StopsWithPartsNotTaken) {
  const std::string plate = Write("Plate.CATPart", test::MakeDrilledPlate);
  { PartPrefetch prefetch(options_, {plate, plate, plate}, 2); }
  PartPrefetch prefetch(options_, {plate, plate}, 2);
  EXPECT_EQ(PathOf(prefetch.Open(plate)), plate);
}

TEST_F(PartPrefetchTest, ClosesTakenPartsWhileOpeningTheRest) {
  const std::string plate = Write("Plate.CATPart", test::MakeDrilledPlate);
  const std::string cube = Write("Cube.CATPart", test::MakeHiddenHollowCube);
  PartPrefetch prefetch(options_, {plate, cube, plate, cube}, 1);
  for (const std::string& path : {plate, cube, plate}) {
    ProbedPart opened = prefetch.Open(path);
    EXPECT_EQ(PathOf(opened), path);
    prefetch.Close(std::move(opened.part));
  }
  // The last is left to close with the thread.
  ProbedPart last = prefetch.Open(cube);
  EXPECT_EQ(PathOf(last), cube);
  prefetch.Close(std::move(last.part));
}

TEST_F(PartPrefetchTest, BuildsOnItsThreadsWhatItOpensAndLeavesFailuresToTheWalk) {
  const std::string plate = Write("Plate.CATPart", test::MakeDrilledPlate);
  const std::string cube = Write("Cube.CATPart", test::MakeHiddenHollowCube);
  const std::string sheet = Write("Sheet.CATPart", test::MakeSheet);
  const std::thread::id walk = std::this_thread::get_id();
  std::atomic<int> builds = 0;
  PartPrefetch prefetch(options_, {plate, cube, sheet}, 3, 3,
                        [&](OpenedPart& part, const std::string& path) {
                          ++builds;
                          EXPECT_NE(std::this_thread::get_id(), walk);
                          EXPECT_TRUE(part.document);
                          if (path == cube) throw std::runtime_error("refused");
                          auto built = std::make_shared<PartBuiltAhead>();
                          built->said.Verbose(path.c_str());
                          return built;
                        });
  // A part that no thread has begun is the walk's to open, so the walk waits until all have.
  while (builds < 3) std::this_thread::yield();
  static std::string said;
  const translation::MessageCallbacks callbacks{.verbose = [](const char* text) { said = text; }};
  for (const std::string& path : {plate, cube, sheet}) {
    SCOPED_TRACE(path);
    const ProbedPart opened = prefetch.Open(path);
    EXPECT_EQ(PathOf(opened), path);
    said.clear();
    if (opened.part.builtAhead) opened.part.builtAhead->said.Play(callbacks);
    EXPECT_EQ(said, path == cube ? "" : path);
  }
  EXPECT_EQ(builds, 3);
  // Opened by the walk itself, and so not built.
  EXPECT_FALSE(prefetch.Open(plate).part.builtAhead);
}

}  // namespace
}  // namespace quilmora::reader
