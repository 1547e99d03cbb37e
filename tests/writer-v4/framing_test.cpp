// framing_test.cpp: model files walked as the real ones are framed. The walker knows only what
// every real model file holds (cards, header block, three sections, two record chains, end cards),
// and owes nothing to the writer or to the test decoder, so it judges both real files and ours.
#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>

#include "os/clock.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"
#include "writer-v4/files/writing.h"
#include "writer-v4/store/header.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/store/workspaces.h"

namespace quilmora::v4 {
namespace {

constexpr std::size_t kCard = 80;

std::uint32_t Big32(const std::string& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw std::runtime_error("cut at " + std::to_string(at));
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}
std::uint16_t Big16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(Big32(bytes, at) >> 16);
}

// Digits, '.', blank and capitals: all that the header block's texts hold.
std::string FromEbcdic(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xF0 && b <= 0xF9)
      text += static_cast<char>('0' + b - 0xF0);
    else if (b == 0x4B)
      text += '.';
    else if (b == 0x40)
      text += ' ';
    else if (b >= 0xC1 && b <= 0xC9)
      text += static_cast<char>('A' + b - 0xC1);
    else if (b >= 0xD1 && b <= 0xD9)
      text += static_cast<char>('J' + b - 0xD1);
    else if (b >= 0xE2 && b <= 0xE9)
      text += static_cast<char>('S' + b - 0xE2);
    else
      text += '?';
  }
  return text;
}

struct Framing {
  std::string stamp;  // The first 14 characters at byte 160: "YY.DDDHH.MM.SS".
  std::vector<std::size_t> sections;
  int dataRecords = 0, indexRecords = 0;
};

// Throws at the first thing that no real model file holds.
Framing Walk(const std::string& file) {
  auto expect = [](bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
  };
  expect(file.size() % kCard == 0 && file.size() >= 3 * kCard, "not whole cards");
  expect(file.compare(80, 8, "CATIA   ") == 0, "no \"CATIA\" at byte 80");
  expect(Big32(file, 112) == 7, "word 112 is not 7");
  expect(FromEbcdic(std::string_view(file).substr(208, 4)) == "ASCI", "no \"ASCI\" at byte 208");
  Framing framing;
  framing.stamp = FromEbcdic(std::string_view(file).substr(160, 14));

  std::vector<std::string> sections;
  std::size_t at = 3 * kCard;
  const std::string blanks(76, '\x40');
  for (;;) {
    const std::uint32_t length = Big32(file, at);
    expect(file.compare(at + 4, 76, blanks) == 0, "start card not blank at " + std::to_string(at));
    if (length == 0xFFFFFFFF) break;
    expect(at + kCard + length <= file.size(), "section runs past the end");
    sections.push_back(file.substr(at + kCard, length));
    framing.sections.push_back(length);
    at += kCard + (length + kCard - 1) / kCard * kCard;
  }
  expect(at + 2 * kCard == file.size(), "not two end cards at the end");
  expect(Big32(file, at + kCard) == 0xFFFFFFFF, "second end card");
  expect(sections.size() == 3 && sections[0].size() == 1568, "not three sections, the first 1568");

  // Each chain stops 8 bytes short of its section's end.
  const std::string& data = sections[1];
  std::size_t i = 16;
  while (i < data.size() - 8) {
    const std::uint32_t words = Big32(data, i + 4);
    expect(words > 0, "empty data record at " + std::to_string(i));
    i += words * 8;
    ++framing.dataRecords;
  }
  expect(i == data.size() - 8, "data records overrun their section");
  const std::string& index = sections[2];
  i = 0;
  while (i < index.size() - 8) {
    const std::uint16_t words = Big16(index, i);
    expect(words > 0 && Big16(index, i + 2) == 0xBF, "index record at " + std::to_string(i));
    i += words * std::size_t{8};
    ++framing.indexRecords;
  }
  expect(i == index.size() - 8, "index records overrun their section");
  return framing;
}

TEST(V4Framing, RealModelFilesWalk) {
  SKIP_WITHOUT_CORPUS();
  const auto cases = test::CorpusCases("v4 model");
  ASSERT_FALSE(cases.empty());
  for (const test::CorpusCase& row : cases) {
    SCOPED_TRACE(row.path.string());
    const Framing framing = Walk(test::ReadText(row.path));
    EXPECT_EQ(framing.dataRecords, framing.indexRecords + 4);
    EXPECT_EQ(framing.stamp.substr(2, 1), ".");
  }
}

TEST(V4Framing, OurModelFileWalksAndIsStampedWithItsDay) {
  Model model = V4_OpenModel(4, "Yoltane", 1, 0);
  V4_CreatePoint(model, "corner", {1, 2, 3});
  const os::TemporaryFolder folder;
  const os::Path path = folder / "YOLTANE.model";
  V4_WriteModelFileAs(model, path, "yoltane", Format::kIbm850);
  const Framing framing = Walk(test::ReadText(path));
  EXPECT_GE(framing.dataRecords, 1);
  EXPECT_EQ(framing.dataRecords, framing.indexRecords + 4);

  // The year of the century and the day of the year, whole, whatever the century.
  char day[16];
  const std::tm local = os::LocalTime(model.created);
  std::strftime(day, sizeof day, "%y.%j", &local);
  EXPECT_EQ(framing.stamp.substr(0, 6), day);
  EXPECT_EQ(framing.stamp.substr(8, 1), ".");
}

TEST(V4Framing, TheStampKeepsItsDayFrom2000On) {
  std::tm late{};
  late.tm_year = 126, late.tm_mon = 11, late.tm_mday = 26, late.tm_hour = 12;
  const DateTimeText text = V4_DateTimeText(std::mktime(&late));
  EXPECT_EQ(text.stamp, "26.360");
  EXPECT_EQ(text.fullDate, "2026.360");
}

}  // namespace
}  // namespace quilmora::v4
