// tps_scaling_test.cpp: reading a part's annotations takes time in proportion to their number.
#include <gtest/gtest.h>

#include <chrono>

#include "model-v5/annotation/records.h"
#include "model-v5/spec/spec_tree_builder.h"

namespace quilmora::v5::annotation {
namespace {

using Objects = SpecTreeBuilder::Objects;
using Strings = std::vector<std::string>;
using Doubles = std::vector<double>;

// `count` texts spread over `views` views of one set.
struct ManyTexts {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};

  ManyTexts(int count, int views) {
    std::vector<CC5SpecObject*> dressUps;
    std::vector<int> viewIds;
    for (int v = 0; v < views; ++v) {
      const int id = 1'000'000 + 4 * v;
      CC5SpecObject& view = drafting.Add(id, "View", {15, 16});
      CC5SpecObject& axis = drafting.Add(id + 1, "SketchSupport", {12, 11}, &view);
      drafting.Set(axis, "DataBloc", Doubles{1, 0, 0, 0, 1, 0, 0, 0, 0});
      drafting.Set(view, "AbsoluteAxis", Objects{&axis});
      dressUps.push_back(&drafting.Add(id + 2, "DrwDressUp", {15, 13}, &view));
      annotations.AddData(2 + v, "83ac740f150011d4949b0004ac96129fProjView." + std::to_string(v),
                          "CATTPSView", {{.name = "ViewBloc", .refs = {id}}});
      viewIds.push_back(2 + v);
    }
    annotations.AddData(1, "f4a2d38f3ddc11d3a929006094b99c4b.1", "CATTPSSet",
                        {{.name = "SetBloc"}});
    for (int i = 0; i < count; ++i) {
      const int shown = 2'000'000 + i;
      CC5SpecObject& text = drafting.Add(shown, "DrwAnnotation", {15, 114},
                                         dressUps[static_cast<std::size_t>(i % views)]);
      drafting.Set(text, "RTFString", Strings{"{\\ql note}"});
      annotations.AddData(100'000 + i, "f4a2d3943ddc11d3a929006094b99c4b." + std::to_string(i),
                          "CATTPSText", {{.name = "AnnotBloc", .refs = {shown}, .doubles = {1}}});
    }
  }

  // Seconds to read every record, and how many texts were read.
  std::pair<double, std::size_t> Read() const {
    const TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};
    const auto start = std::chrono::steady_clock::now();
    const std::optional<AnnotationSetRecord> records =
        BuildAnnotationRecords(CC5TPSSetInside::Scan(blocks), VisibilityFilter::kAll);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::size_t texts = 0;
    if (records)
      for (const AnnotationViewRecord& view : records->views) texts += view.annotations.size();
    return {spent.count(), texts};
  }
};

// Eight times the annotations may take eight times as long, with room for a loaded machine, but
// not the sixty-four times of a search of the whole block for each of them.
TEST(AnnotationReading, GrowsInProportionToTheAnnotations) {
  constexpr int kSmall = 1000, kLarge = 8000;
  constexpr double kMostRatio = 24.0;
  // All in one view, and each in a view of its own.
  for (const bool viewEach : {false, true}) {
    SCOPED_TRACE(viewEach ? "a view each" : "one view");
    const auto time = [&](int count) {
      const ManyTexts part(count, viewEach ? count : 1);
      double best = 1e9;
      for (int run = 0; run < 3; ++run) {
        const auto [seconds, texts] = part.Read();
        EXPECT_EQ(texts, static_cast<std::size_t>(count));
        best = std::min(best, seconds);
      }
      return best;
    };
    const double small = time(kSmall), large = time(kLarge);
    // A few milliseconds are within what one pause of a busy machine costs; the search of the
    // whole block took seconds.
    EXPECT_LT(large, kMostRatio * std::max(small, 1e-2)) << small << " s, then " << large << " s";
  }
}

}  // namespace
}  // namespace quilmora::v5::annotation
