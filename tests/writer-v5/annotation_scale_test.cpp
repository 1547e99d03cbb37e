// annotation_scale_test.cpp: reading a part's annotations costs in proportion to their number.
#include <algorithm>
#include <chrono>

#include "model-v5/annotation/records.h"
#include "model-v5/container/file.h"
#include "session_test.h"

namespace quilmora::writer {
namespace {

class AnnotationScaleTest : public WriterSession {
 protected:
  // Each text stands in a view of its own, as the write API places them.
  std::string WriteTexts(int count) {
    const std::string path = CreatePart("texts" + std::to_string(count) + ".CATPart", 16);
    for (int i = 0; i < count; ++i) {
      Annotation3D text{.kind = AnnotationKind::kText, .text = "Note " + std::to_string(i)};
      text.place = {.origin = {0, 0, 0}, .xAxis = {1, 0, 0}, .yAxis = {0, 1, 0}, .x = 1.0 * i};
      EXPECT_EQ(Module::CreatePartAnnotation(text), i + 1);
    }
    Close();
    return path;
  }

  // The texts read back, and the fastest of three readings, in seconds.
  static std::pair<std::size_t, double> Read(const std::string& path) {
    v5::C5File file;
    EXPECT_EQ(file.Open(path), 0) << file.GetError();
    std::size_t texts = 0;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const v5::annotation::DocumentAnnotations document(file, false);
      std::optional<v5::annotation::AnnotationSetRecord> set;
      if (document.GetSet() != nullptr)
        set =
            v5::annotation::BuildAnnotationRecords(*document.GetSet(), v5::VisibilityFilter::kAll);
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      texts = 0;
      if (set)
        for (const auto& view : set->views) texts += view.annotations.size();
    }
    return {texts, best};
  }
};

TEST_F(AnnotationScaleTest, FourTimesTheTextsTakeAboutFourTimesAsLong) {
  const auto [few, fewTime] = Read(WriteTexts(1000));
  const auto [many, manyTime] = Read(WriteTexts(4000));
  EXPECT_EQ(few, 1000u);
  EXPECT_EQ(many, 4000u);
  // Linear reading gives a ratio near 4, a search of the whole block for each view near 16. The
  // floor keeps a pause of a busy machine, a few milliseconds, from counting.
  EXPECT_LT(manyTime, 8 * std::max(fewTime, 0.025))
      << fewTime << " s for 1000, " << manyTime << " s for 4000";
}

}  // namespace
}  // namespace quilmora::writer
