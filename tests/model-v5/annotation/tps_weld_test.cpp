// tps_weld_test.cpp: a welding symbol's identification line and the symbols at its leader.
#include <gtest/gtest.h>

#include "model-v5/annotation/tps.h"
#include "model-v5/spec/spec_tree_builder.h"

namespace quilmora::v5::annotation {
namespace {

using Ints = std::vector<int>;

// A weld shown by one drafting object, which carries what each case sets.
struct Weld {
  // The annotation lives in the part container, but its reference 110 is the id of an object in
  // this drawing container, so a shape needs the blocks of both.
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};

  // An argument of nullopt leaves its attribute out, while an empty list still sets it, without
  // values; the cases expect a different status for each.
  explicit Weld(std::optional<Ints> identification, std::optional<Ints> anchor = {}) {
    CC5SpecObject& view = drafting.Add(100, "View", {15, 16});
    CC5SpecObject& dressUp = drafting.Add(102, "DrwDressUp", {15, 13}, &view);
    CC5SpecObject& shown = drafting.Add(110, "DrwAnnotation", {15, 114}, &dressUp);
    if (identification) drafting.Set(shown, "IdentificationLine", *identification);
    if (anchor) drafting.Set(shown, "AnchorLeaderSymbol", *anchor);
    annotations.AddData(10, "3dccd85dccb211d394740004ac96129f.1", "CATTPSWeld",
                        {{.name = "AnnotBloc", .refs = {110}}});
  }

  std::unique_ptr<CC5TPSShape> Shape() const {
    const TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};
    return CreateShape(*annotations.Block().FindDataObjectById(10), blocks);
  }
};

TEST(Weld, ReadsItsIdentificationLine) {
  // Bit 0 gives `odd`, 0x100 or 0x200 gives `shown`, and 0x10000 gives `high`: 0x201 yields 1, 1,
  // 0. Without a value the outputs are still written, as 0, 1, 0.
  const struct {
    std::optional<Ints> value;
    int result, odd, shown, high;
  } cases[] = {
      {Ints{0x10001}, status::kDone, 1, 0, 1}, {Ints{0x201}, status::kDone, 1, 1, 0},
      {Ints{0x100}, status::kDone, 0, 1, 0},   {Ints{4}, status::kDone, 0, 0, 0},
      {Ints{}, status::kAbsent, 0, 1, 0},      {std::nullopt, status::kNoAttribute, 0, 1, 0},
  };
  for (const auto& row : cases) {
    // Missing and empty values both trace as -1, since front() needs an element.
    SCOPED_TRACE(row.value && !row.value->empty() ? row.value->front() : -1);
    const Weld weld(row.value);
    const std::unique_ptr<CC5TPSShape> shape = weld.Shape();
    const auto* symbol = dynamic_cast<const CC5TPSWeldInside*>(shape.get());
    ASSERT_NE(symbol, nullptr);
    // No row expects -1, so an output left unwritten fails, even where the status is an error.
    int odd = -1, shown = -1, high = -1;
    EXPECT_EQ(symbol->GetIdentificationLine(odd, shown, high), row.result);
    EXPECT_EQ((Ints{odd, shown, high}), (Ints{row.odd, row.shown, row.high}));
  }
}

TEST(Weld, ReadsTheSymbolsAtItsLeader) {
  // The value less one holds two flags, the low bit for the first symbol: 3 - 1 = 2 gives {0, 1}.
  const std::pair<int, Ints> cases[] = {{1, {0, 0}}, {2, {1, 0}}, {3, {0, 1}}, {4, {1, 1}}};
  for (const auto& [value, expected] : cases) {
    const Weld weld(std::nullopt, Ints{value});
    const std::unique_ptr<CC5TPSShape> shape = weld.Shape();
    const auto* symbol = dynamic_cast<const CC5TPSWeldInside*>(shape.get());
    ASSERT_NE(symbol, nullptr);
    int first = -1, second = -1;
    EXPECT_EQ(symbol->GetAnchorSymbols(first, second), status::kDone);
    EXPECT_EQ((Ints{first, second}), expected) << value;
  }
}

}  // namespace
}  // namespace quilmora::v5::annotation
