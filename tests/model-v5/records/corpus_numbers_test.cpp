// corpus_numbers_test.cpp: the forms that real files give the ids and links of their records, on
// which the writer's forms and the reader's refusals rest.
#include <gtest/gtest.h>

#include <cmath>

#include "model-v5/container/file.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/surface.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_kinds.h"
#include "model-v5/records/surface_records.h"
#include "support/corpus.h"
#include "support/v5_numbers.h"

namespace quilmora::v5 {
namespace {

TEST(CorpusNumbers, IdsAndLinksTakeTheFewestBytes) {
  SKIP_WITHOUT_CORPUS();
  test::NumberForms forms;
  for (const test::CorpusCase& part : test::CorpusCases("part")) {
    C5File file;
    if (file.Open(part.path) != 0) continue;
    SCOPED_TRACE(part.path);
    test::CountNumberForms(file.ReadContainer("CGMGeom"), forms);
  }
  EXPECT_GT(forms.numbers, 1'000'000);
  EXPECT_GT(forms.negative, 100'000);
  EXPECT_EQ(forms.notFewest, 0);
  EXPECT_GT(forms.longHeaders, 1000);
  EXPECT_EQ(forms.longButShort, 0);
}

// Every real draft, chamfer and spec surface gives its stored values, and is made as a surface
// that evaluates within its limits.
TEST(CorpusNumbers, SurfacesOverOthersDecode) {
  SKIP_WITHOUT_CORPUS();
  int records = 0;
  for (const test::CorpusCase& part : test::CorpusCases("part")) {
    C5File file;
    if (file.Open(part.path) != 0) continue;
    CC5Part entities;
    C5GeomContext& context = entities.GetContext();
    if (context.Read(file.ReadContainer("CGMGeom")) != GeometryStatus::kOk) continue;
    for (int index = 0; index < context.GetRecordCount(); ++index) {
      const int type = context.GetType(index);
      if (type != record_type::kDraftSurface && type != record_type::kChamferSurface &&
          type != record_type::kSpecSurface)
        continue;
      ++records;
      EXPECT_EQ(context.GetDecodeError(index), "") << part.path << " " << type;
      const std::unique_ptr<CC5Surface> surface = C5CreateSurfaceEntity(entities, index, nullptr);
      ASSERT_NE(surface, nullptr) << part.path << " " << type;
      const UvBox limits = surface->GetLimits();
      const auto within = [](const Interval& range) {
        return std::isfinite(range.low + range.high) ? 0.5 * (range.low + range.high)
                                                     : range.Clamp(0.0);
      };
      const std::optional<SurfacePoint> middle =
          surface->Evaluate({within(limits.u), within(limits.v)}, 1);
      ASSERT_TRUE(middle) << part.path << " " << type;
      EXPECT_TRUE(std::isfinite(middle->point.x + middle->point.y + middle->point.z)) << part.path;
      // Real ones hold their four doubles as two increasing pairs.
      if (const auto* spec = context.Get<SpecSurfaceRecord>(index)) {
        EXPECT_LE(spec->values[0], spec->values[1]) << part.path;
        EXPECT_LE(spec->values[2], spec->values[3]) << part.path;
      }
    }
  }
  RecordProperty("records", records);
  EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace quilmora::v5
