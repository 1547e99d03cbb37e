// file_access_test.cpp: the access test takes only the modes it knows, and a raw field is laid in
// the file's byte order.
#include "model-v5/container/file_access.h"

#include <gtest/gtest.h>

#include <cstring>

#include "os/files.h"

namespace quilmora::v5 {
namespace {

// Checks two small helpers against tables of cases. C5AccessFile answers 0 or -1 for a path and a
// mode, tried on one file that exists and one that does not. C5ReadRawField lays up to eight bytes
// into two 32-bit words, and gives no value when the field is too short or the length too large.
TEST(C5AccessFile, AnswersForTheFourModesAndRefusesTheOthers) {
  const os::TemporaryFolder folder;
  const os::Path there = folder / "part.CATPart";
  ASSERT_FALSE(os::WriteFile(there, Bytes{1, 2, 3}));
  const std::string path = there.string(), gone = (folder / "gone.CATPart").string();
  const struct {
    // A reference, so the rows must be built from strings that outlive them, as path and gone do.
    const std::string& path;
    int mode;
    int answer;
  } cases[] = {
      {path, 0, 0},  {path, 2, 0},  {path, 4, 0},  {path, 6, 0},  {gone, 0, -1},  {gone, 4, -1},
      {path, 1, -1}, {path, 3, -1}, {path, 5, -1}, {path, 7, -1}, {path, -2, -1}, {path, 8, -1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.path + " " + std::to_string(row.mode));
    EXPECT_EQ(C5AccessFile(row.path, row.mode), row.answer);
  }
  EXPECT_EQ(C5AccessFile("", 0), -1);
  // The part before the NUL names the file that exists, so a check that stopped at the NUL would
  // answer 0.
  EXPECT_EQ(C5AccessFile(path + std::string(1, '\0') + "x", 0), -1);
}

TEST(C5ReadRawField, TakesTheFirstBytesOrTheLastOnesReversed) {
  const Bytes field{1, 2, 3, 4, 5, 6, 7, 8};
  // Copies the words as they lie in memory, so the comparison is the same on a host of either byte
  // order.
  const auto bytesOf = [](const std::array<std::int32_t, 2>& words) {
    Bytes bytes(8);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
  };
  const struct {
    std::size_t length;
    bool swapped;
    Bytes area;
  } cases[] = {
      {4, false, {1, 2, 3, 4, 0, 0, 0, 0}}, {4, true, {8, 7, 6, 5, 0, 0, 0, 0}},
      {8, false, {1, 2, 3, 4, 5, 6, 7, 8}}, {8, true, {8, 7, 6, 5, 4, 3, 2, 1}},
      {2, true, {8, 7, 0, 0, 0, 0, 0, 0}},  {0, true, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.length) + (row.swapped ? " swapped" : ""));
    const auto words = C5ReadRawField(field, row.length, row.swapped);
    ASSERT_TRUE(words);
    EXPECT_EQ(bytesOf(*words), row.area);
  }
  // A field too short for what is asked is not read past its end.
  EXPECT_EQ(C5ReadRawField(ByteView(field).first(4), 4, true), std::nullopt);
  EXPECT_EQ(C5ReadRawField(ByteView(field).first(3), 4, false), std::nullopt);
  EXPECT_EQ(C5ReadRawField(field, 9, false), std::nullopt);
  // These four bytes are enough unswapped but were refused swapped, where the bytes are taken from
  // the field's far end.
  EXPECT_TRUE(C5ReadRawField(ByteView(field).first(4), 4, false));
}

}  // namespace
}  // namespace quilmora::v5
