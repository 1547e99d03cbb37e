// part_prefetch_test.cpp: parts opened ahead are the ones the walk asks for, whatever it asks.
#include <gtest/gtest.h>

#include "documents.h"
#include "os/files.h"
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

}  // namespace
}  // namespace quilmora::reader
