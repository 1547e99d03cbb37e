// corpus_numbers_test.cpp: the forms that real files give the ids and links of their records, on
// which the writer's forms and the reader's refusals rest.
#include <gtest/gtest.h>

#include "model-v5/container/file.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/geometry_stream.h"
#include "model-v5/records/record_cursor.h"
#include "model-v5/records/record_types.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

constexpr int kFirstRelativeLevel = 23;

// The bytes that follow a packed number's tag, as few as its value needs.
int FewestBytes(std::int32_t value) {
  const auto magnitude = static_cast<std::uint32_t>(value < 0 ? ~value : value);
  return magnitude < 64 ? 0 : magnitude <= 0xFF ? 1 : magnitude <= 0xFFFF ? 2 : 3;
}

int BytesAfterTag(std::uint8_t tag) { return (tag & 1) != 0 ? 0 : tag >> 2; }

struct Forms {
  long numbers = 0, negative = 0, notFewest = 0;
  long longHeaders = 0, longButShort = 0;

  void Add(ByteCursor& in) {
    const std::uint8_t tag = in.Peek();
    const std::int32_t value = C5ReadPackedInt(in);
    ++numbers;
    if (value < 0) ++negative;
    if (BytesAfterTag(tag) != FewestBytes(value)) ++notFewest;
  }
};

TEST(CorpusNumbers, IdsAndLinksTakeTheFewestBytes) {
  SKIP_WITHOUT_CORPUS();
  Forms forms;
  for (const test::CorpusCase& part : test::CorpusCases("part")) {
    C5File file;
    if (file.Open(part.path) != 0) continue;
    const Bytes bytes = file.ReadContainer("CGMGeom");
    const int level = C5GeomReadStreamLevel(bytes);
    if (level < kFirstRelativeLevel) continue;
    ByteCursor in(bytes);
    ReadGeometryPreamble(in);
    const GeometryStream stream = ReadGeometryStream(in, level);
    SCOPED_TRACE(part.path);
    // A record's header follows the data of the one before it: form, flags, type, length, id.
    for (std::size_t i = 1; i < stream.records.size(); ++i) {
      const ByteView before = stream.records[i - 1].data;
      ByteCursor header(ByteView(before.data() + before.size(), stream.records[i].data.data()),
                        ByteOrder::kLittle);
      const std::uint8_t form = header.U8();
      const bool isLong = form >= 165 && form <= 170;
      header.Skip(2 + (isLong ? 4 : 1));
      forms.longHeaders += isLong;
      forms.longButShort += isLong && stream.records[i].data.size() <= 0xFF;
      forms.Add(header);
    }
    for (const RawRecord& record : stream.records) {
      ByteCursor links(record.data, ByteOrder::kLittle);
      const std::optional<int> fixed = FixedLinkCount(record.type);
      std::size_t count = fixed ? *fixed : C5FileDecodeTag(links);
      if (record.type == record_type::kEdge && stream.traits.impliedEdgeCurve) --count;
      for (std::size_t link = 0; link < count; ++link) forms.Add(links);
    }
  }
  EXPECT_GT(forms.numbers, 1'000'000);
  EXPECT_GT(forms.negative, 100'000);
  EXPECT_EQ(forms.notFewest, 0);
  EXPECT_GT(forms.longHeaders, 1000);
  EXPECT_EQ(forms.longButShort, 0);
}

}  // namespace
}  // namespace quilmora::v5
