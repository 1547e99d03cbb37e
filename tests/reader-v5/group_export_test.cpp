// group_export_test.cpp: what a group of records built here becomes when it is exported.
#include <map>

#include "../model-v5/records/stream_builder.h"
#include "kernel_fixture.h"
#include "model-v5/entities/part_entities.h"
#include "reader-v5/exporters/translator.h"

namespace quilmora::reader {
namespace {

using namespace v5::record_type;

class GroupExport : public KernelTest {
 protected:
  static void Say(const char* text) { said_ += std::string(text) + "\n"; }
  static void Lose(int, const char* text) { said_ += std::string("loss: ") + text + "\n"; }

  void Export(int shownBody) {
    ASSERT_EQ(part_.GetContext().Read(stream_.Build()), v5::GeometryStatus::kOk);
    ByteWriter shown;
    shown.U32(1);
    shown.I32(shownBody);
    shown.Fill(8);
    ASSERT_TRUE(part_.GetContext().StoreSeeBodyData(shown.View()));
    host_.settings.solids = host_.settings.surfaces = true;
    host_.settings.bodyMode = ZQM_SEW_FACES;
    host_.messenger.callbacks.verbose = Say;
    host_.messenger.callbacks.loss = Lose;
    said_.clear();
    WorkPartition partition;  // Once the kernel has started.
    CExpPsTranslator translator(host_, "Lost", {.partition = partition});
    translator.ExportPart(part_);
    sheets_ = translator.GetCounters()[Slot::kSheets];
    bodies_ = translator.GetBodies().size();
  }

  v5::fixture::StreamBuilder stream_;
  v5::CC5Part part_;
  Host host_;
  Tally sheets_;
  std::size_t bodies_ = 0;
  static inline std::string said_;
};

// A sheet that would be its one face is no sheet, found or failed, when that face cannot be made:
// the group is not walked, so nothing is said of it or its skin, but the face is reported lost.
TEST_F(GroupExport, ASheetOfOneFaceThatCannotBeMadeIsNotExported) {
  const int point = stream_.Add(kPoint).Doubles({1, 2, 3});
  const int face = stream_.Add(kFace, {point}).Shorts({1});
  Export(stream_.Add(kBody, {stream_.Add(kShell, {face}).Count(2).Shorts({1, 1, -1, 1})}));
  EXPECT_EQ(said_, "");
  EXPECT_EQ(std::tuple(sheets_.found, sheets_.failed), std::tuple(0, 0));
  EXPECT_EQ(bodies_, 0u);
  EXPECT_EQ(part_.GetLostRecords(),
            (std::map<int, std::string>{{face - 1, "a face cannot be read (record 2)"}}));
}

}  // namespace
}  // namespace quilmora::reader
