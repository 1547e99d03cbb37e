// frustrum_test.cpp: the kernel's files and deltas, called as the kernel calls them.
#include "translation/frustrum.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "translation/rollback_deltas.h"

namespace quilmora::translation {
namespace {

using namespace frustrum_status;

// Every call overwrites the one status_, so a test must check it before the next call, and after
// WriteAndClose it holds the result of the close.
class Frustrum : public testing::Test {
 protected:
  void SetUp() override { FRU_start(&status_); }
  void TearDown() override { FRU_stop(&status_); }

  int OpenForWrite(const std::string& name, std::string_view part2 = "") {
    const int nameLength = name.size(), part2Length = part2.size();
    int stream = 0;
    FRU_open_for_write(&guise::kTransmit, &file_format::kText, name.data(), &nameLength,
                       part2.data(), &part2Length, &stream, &status_);
    return stream;
  }

  // The assertion leaves only this helper, not the test, so after a failed write the stream is
  // never closed here. Action 1 keeps the file; kCloseAndDiscard drops it.
  void WriteAndClose(int stream, std::string_view text, int action = 1) {
    const int count = text.size();
    FRU_write(&guise::kTransmit, &stream, &count, text.data(), &status_);
    ASSERT_EQ(status_, kOk);
    FRU_close_file(&guise::kTransmit, &stream, &action, &status_);
  }

  // If the open fails, count stays 0 and the result is empty, with the open's error left in
  // status_.
  std::string FirstLine(const std::string& key) {
    const int length = key.size(), capacity = 80;
    int stream = 0, count = 0;
    char line[capacity];
    FRU_open_for_read(&guise::kTransmit, &file_format::kText, key.data(), &length, &kSkipHeader,
                      &stream, &status_);
    if (status_ == kOk) FRU_read(&guise::kTransmit, &stream, &capacity, line, &count, &status_);
    return {line, line + count};
  }

  os::TemporaryFolder folder_;
  int status_ = 0;
};

TEST_F(Frustrum, WritesUnderExactlyTheNameGivenAndReadsItBack) {
  const os::Path path = folder_ / "Mod\xC3\xA8le;**END_OF_HEADER.X_T";
  WriteAndClose(OpenForWrite(path, "A=1;B=2;C"), "T51\nrest\n");
  ASSERT_EQ(status_, kOk);
  const std::string text = test::ReadText(path);
  EXPECT_NE(text.find("FORMAT=text;\nGUISE=transmit;\n"), text.npos);
  // The lines that do not name the file are those of every such file; the key and the file are
  // its name alone, with what would end a field escaped.
  EXPECT_NE(text.find("\nOS_RELEASE=unknown;\nFRU=zod_parasolid_customer_support;\n"
                      "APPL=parasolid_acceptance_tests;\nSITE=unknown;\n"),
            text.npos);
  // The semicolon gets a caret before it, and "^_" parts the two asterisks, so the name cannot
  // pass for the marker that ends the header.
  const std::string escaped = "Mod\xC3\xA8le^;*^_*END_OF_HEADER.X_T";
  EXPECT_NE(text.find("\nKEY=" + escaped + ";\nFILE=" + escaped + ";\nDATE=unknown;\n"), text.npos);
  // Part 2 is split at its semicolons, one field a line; the trailing "C", which no semicolon
  // ends, is dropped.
  EXPECT_NE(text.find("**PART2;\nA=1;\nB=2;\n**PART3;\n**END_OF_HEADER*"), text.npos);
  EXPECT_EQ(text.find("**END_OF_HEADER"), text.rfind("**END_OF_HEADER"));
  EXPECT_EQ(FirstLine(path), "T51\n");
  // A key without its extension finds the same file, even with the extension in capitals.
  EXPECT_EQ(FirstLine(folder_ / path.stem()), "T51\n");

  test::WriteText(folder_ / "bare.xmt_txt", "no header\n");
  EXPECT_EQ(FirstLine(folder_ / "bare"), "no header\n");
  FirstLine(folder_ / "absent");
  EXPECT_EQ(status_, kNotFound);
}

TEST_F(Frustrum, AFailedOrAbandonedWriteKeepsTheOldFile) {
  const os::Path path = folder_ / "a.x_t";
  test::WriteText(path, "old");
  WriteAndClose(OpenForWrite(path), "new", kCloseAndDiscard);
  EXPECT_EQ(status_, kOk);
  {
    // The write still reports kOk, as WriteAndClose asserts, so the lack of room shows only at the
    // close.
    const test::FullDisk full(16);
    WriteAndClose(OpenForWrite(path), "new");
  }
  EXPECT_EQ(status_, kCloseFailed);
  EXPECT_EQ(test::ReadText(path), "old");
  // A single entry means that neither attempt left a partial file beside the old one.
  EXPECT_EQ(test::ListFolder(folder_.GetPath()).size(), 1u);
}

TEST_F(Frustrum, ALargeFileAppearsOnlyWhenClosedWhole) {
  const os::Path path = folder_ / "a.x_t";
  test::WriteText(path, "old");
  std::string data(3 << 20, '\0');
  // The letters run a, h, o, v, c and repeat every 26 bytes. As 65536 leaves 16 over 26, the
  // second block starts with "i", so neighbouring blocks differ.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i * 7 % 26);
  const int stream = OpenForWrite(path);
  for (std::size_t at = 0; at < data.size(); at += 65536) {
    const std::string_view block = std::string_view(data).substr(at, 65536);
    const int count = block.size();
    FRU_write(&guise::kTransmit, &stream, &count, block.data(), &status_);
    ASSERT_EQ(status_, kOk);
  }
  // All 48 blocks are written by now, yet the old text still stands and the folder lists no second
  // file.
  EXPECT_EQ(test::ReadText(path), "old");
  EXPECT_EQ(test::ListFolder(folder_.GetPath()).size(), 1u);
  const int keep = 1;
  FRU_close_file(&guise::kTransmit, &stream, &keep, &status_);
  ASSERT_EQ(status_, kOk);
  const std::string text = test::ReadText(path);
  const std::size_t header = text.find('\n', text.find("**END_OF_HEADER"));
  // Without this check, npos + 1 would wrap to 0 and the comparison below would take in the
  // header.
  ASSERT_NE(header, text.npos);
  // A plain comparison keeps a failure from printing 3 MB of text.
  EXPECT_TRUE(text.substr(header + 1) == data);
}

TEST_F(Frustrum, RefusesBadNamesAndTooManyFiles) {
  for (const std::string& name : {std::string(" a"), std::string("a\nb"), std::string(261, 'a')}) {
    EXPECT_EQ(OpenForWrite(name), -1);
    EXPECT_EQ(status_, kBadName);
  }
  OpenForWrite(folder_ / "absent/a.x_t");
  EXPECT_EQ(status_, kCannotCreate);

  // Streams count from 1, so the refused opens above must not have used up any.
  for (int stream = 1; stream <= kMaxOpenFiles; ++stream)
    ASSERT_EQ(OpenForWrite(folder_ / "a"), stream);
  OpenForWrite(folder_ / "a");
  EXPECT_EQ(status_, kOpenFailed);
  // Closing a stream in the middle shows that the next open takes the freed number.
  WriteAndClose(7, "", kCloseAndDiscard);
  EXPECT_EQ(OpenForWrite(folder_ / "a"), 7);
}

// This test has no fixture, so it starts and stops the delta table itself.
TEST(RollbackDeltas, GiveBackTheirBytesAndReuseKeys) {
  ASSERT_TRUE(FRU_delta_start_stop(DeltaTableAction::kStart));
  unsigned key = 0;
  for (unsigned expected = 1; expected <= 11; ++expected) {
    ASSERT_EQ(FRU_delta_open_for_write(0, &key), 0);
    ASSERT_EQ(key, expected);
  }
  // The zeroed third byte ends the string once two bytes are read into it.
  char bytes[3] = {};
  EXPECT_EQ(FRU_delta_write(3, 4, "abcd"), 0);
  // Delta 3 is still open for writing, so it cannot be read yet.
  EXPECT_EQ(FRU_delta_read(3, 1, bytes), delta_error::kRefused);
  EXPECT_EQ(FRU_delta_close(3) | FRU_delta_open_for_read(3) | FRU_delta_read(3, 2, nullptr), 0);
  // The null read passed over "ab", leaving two bytes. Asking for three fails without moving the
  // position, so the next read still gives "cd".
  EXPECT_EQ(FRU_delta_read(3, 3, bytes), delta_error::kPastEnd);
  EXPECT_EQ(FRU_delta_read(3, 2, bytes), 0);
  EXPECT_STREQ(bytes, "cd");
  EXPECT_EQ(FRU_delta_close(3) | FRU_delta_delete(3) | FRU_delta_open_for_write(0, &key), 0);
  // Eleven keys were given out, but the deleted 3 comes back before a 12 is made.
  EXPECT_EQ(key, 3u);
  EXPECT_TRUE(FRU_delta_start_stop(DeltaTableAction::kStop));
}

}  // namespace
}  // namespace quilmora::translation
