// bounds_test.cpp: a hostile input costs memory and time in proportion to its size, not to what
// it claims.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

using namespace std::chrono;

struct Cost {
  int exitCode = -1;
  long peakKilobytes = 0;
  duration<double> time{};
};

// Runs the command on `file` and measures that run alone; `output` is for -o.
Cost Measure(const char* command, const os::Path& file, const os::Path& output = {}) {
  std::vector<std::string> words = {test::QuilmoraPath(), command, file};
  if (!output.empty()) words.insert(words.end(), {"-o", output});
  const auto start = steady_clock::now();
  const pid_t child = test::StartQuietly(std::move(words));
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
          steady_clock::now() - start};
}

TEST(Bounds, ACountBombAndAHugeFileAreRefusedCheaply) {
  constexpr long kMostKilobytes = 100 * 1024;
  constexpr duration<double> kLongest = seconds(1);
  const os::TemporaryFolder folder;
  const Cost plain = Measure("info", test::SourceFolder() / "examples" / "bracket.x_t");
  ASSERT_EQ(plain.exitCode, 0);

  // A name whose length claims nine times what the rest of the file holds; the rest is blank.
  constexpr std::size_t kRest = 4'000'000;
  std::string text = test::ReadText(test::SourceFolder() / "examples" / "bracket.x_t");
  const std::size_t name = text.find(" 7 9 Bracket");
  ASSERT_NE(name, std::string::npos);
  text.replace(name, 2, fmt::format(" {}", 9 * kRest));
  test::WriteText(folder / "bomb.x_t", text + std::string(kRest, ' '));

  // Sparse: it takes no room on disk.
  const os::Path huge = folder / "huge.CATPart";
  test::WriteText(huge, "");
  std::filesystem::resize_file(huge, std::uintmax_t{6} << 30);

  const struct {
    const char* command;
    os::Path file;
  } cases[] = {{"info", folder / "bomb.x_t"},
               {"export", folder / "bomb.x_t"},
               {"info", huge},
               {"import", huge}};
  for (const auto& [command, file] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", command, file.filename().native()));
    const Cost cost =
        Measure(command, file, command == std::string_view("info") ? os::Path() : folder.GetPath());
    EXPECT_EQ(cost.exitCode, 1);
    EXPECT_LT(cost.peakKilobytes - plain.peakKilobytes, kMostKilobytes);
    EXPECT_LT(cost.time, kLongest);
  }
}

}  // namespace
}  // namespace quilmora
