// bounds_test.cpp: a hostile input costs memory and time in proportion to its size, not to what
// it claims.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "shapes.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_rules.h"
#include "translation/kernel_session.h"

namespace quilmora {
namespace {

using namespace std::chrono;

struct Cost {
  int exitCode = -1;
  long peakKilobytes = 0;
  duration<double> time{};
  duration<double>
      cpu{};  // User and system, which a busy machine does not stretch as it does the wall.
};

// Runs the command with these words and measures that run alone.
Cost Measure(std::vector<std::string> words) {
  words.insert(words.begin(), test::QuilmoraPath());
  const auto start = steady_clock::now();
  const pid_t child = test::StartQuietly(std::move(words));
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const auto seconds = [](timeval t) { return duration<double>(t.tv_sec + t.tv_usec / 1e6); };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
          steady_clock::now() - start, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Runs the command on `file`; `output` is for -o.
Cost Measure(const char* command, const os::Path& file, const os::Path& output = {}) {
  std::vector<std::string> words = {command, file};
  if (!output.empty()) words.insert(words.end(), {"-o", output});
  return Measure(words);
}

using test::WaitAtMost;

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitizedMappings = true;
#else
constexpr bool kSanitizedMappings = false;
#endif

TEST(Bounds, ACountBombAndAHugeFileAreRefusedCheaply) {
  constexpr long kMostKilobytes = 100 * 1024;
  // The work is judged by CPU time, which a busy machine does not stretch; the wall only has to
  // show that nothing waits.
  constexpr duration<double> kLongest = seconds(1), kLongestWait = seconds(10);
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
  // No V5 mark, but where a header would be, a directory at byte 16 that the file holds.
  const os::Path claims = folder / "claims.CATPart";
  test::WriteText(claims, std::string("\0\0\0\0\0\0\0\0\0\0\0\x10\0\0\0\xC8", 16));
  std::filesystem::resize_file(claims, std::uintmax_t{6} << 30);

  // The V5 mark, and a directory at byte 16 that the header gives nearly 4 GB: the head names
  // every row that it can, which the blank then gives, or one row whose stream has only empty
  // extents.
  std::string head("V5_CFV2\0\0\0\0\x10\xFF\xFF\xFF\0CATIA_V5 CB0001\0\x4E\x03\xE8\0\x40\0\x0C",
                   39);
  const os::Path rows = folder / "rows.CATPart", extents = folder / "extents.CATPart";
  test::WriteText(rows, head + std::string("\xFF\xFF\0\0", 4));
  // The count, the next row's number, the sizes and blanks, then one row that gives its size.
  test::WriteText(extents, head + std::string("\0\x01\0\x02", 4) + std::string(37 + 12 + 90, '\0') +
                               std::string("\0\0\0\x01", 4));
  for (const os::Path& file : {rows, extents})
    std::filesystem::resize_file(file, std::uintmax_t{6} << 30);

  const struct {
    const char* command;
    os::Path file;
  } cases[] = {{"info", folder / "bomb.x_t"},
               {"export", folder / "bomb.x_t"},
               {"info", huge},
               {"import", huge},
               {"info", claims},
               {"import", claims},
               {"info", rows},
               {"import", rows},
               {"info", extents},
               {"import", extents}};
  for (const auto& [command, file] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", command, file.filename().native()));
    const Cost cost =
        Measure(command, file, command == std::string_view("info") ? os::Path() : folder.GetPath());
    EXPECT_EQ(cost.exitCode, 1);
    EXPECT_LT(cost.peakKilobytes - plain.peakKilobytes, kMostKilobytes);
    EXPECT_LT(cost.cpu, kLongest);
    EXPECT_LT(cost.time, kLongestWait);
  }

  // Files of the host's kinds, and a transmit file, that begin as they should and go on as NUL
  // bytes: none is read whole, and a settings file of them, large or small, is none.
  const auto blank = [&](const char* name, std::string_view start, std::uintmax_t size) {
    const os::Path file = folder / name;
    test::WriteText(file, start);
    std::filesystem::resize_file(file, size);
    return file;
  };
  constexpr std::uintmax_t kLarge = std::uintmax_t{3} << 30;
  const os::Path part = test::SourceFolder() / "examples" / "Pin.CATPart";
  const os::Path transmit = blank("blank.x_t", text.substr(0, 2000), kLarge);
  const os::Path settings = blank("blank.ini", "", kLarge);
  const os::Path small = blank("small.ini", "[QPLTranslation]\n", 100);
  const os::Path list = blank("blank.c2w", "[File Count]\nCount=1\n", kLarge);
  const os::Path document = blank("blank.sldprt", "{", kLarge);
  const std::vector<std::string> runs[] = {
      {"info", transmit},
      {"export", transmit, "-o", folder / "out.CATPart"},
      {"host", "import", part, "--settings", settings, "-o", folder / "host", "--answer", "no"},
      {"host", "import", part, "--settings", small, "-o", folder / "host", "--answer", "no"},
      {"host", "import", list, "-o", folder / "host", "--answer", "no"},
      {"host", "export", document, "-o", folder / "host", "--answer", "no"},
  };
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  for (const std::vector<std::string>& words : runs) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(words, " ")));
    const Cost cost = Measure(words);
    EXPECT_EQ(cost.exitCode, 1);
    // The address sanitizer clears the shadow of every mapping, a byte for each eight of the
    // file, so there a mapped file's size shows in the peak and the time.
    if (!kSanitizedMappings) {
      EXPECT_LT(cost.peakKilobytes - plain.peakKilobytes, kMostKilobytes);
      EXPECT_LT(cost.cpu, kLongest);
    }
  }
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

// A V4 export file grows with each model added to it: a model is appended, or the file replaced,
// by reading only the cards that lead from entry to entry, whatever follows its last one.
TEST(Bounds, AnExportFileIsAddedToWithoutReadingItWhole) {
  constexpr long kMostKilobytes = 100 * 1024;
  const os::TemporaryFolder folder;
  const os::Path bracket = test::SourceFolder() / "examples" / "bracket.x_t";
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  ASSERT_EQ(test::RunQuilmora({"host", "import", test::SourceFolder() / "examples" / "Pin.CATPart",
                               "-o", folder / "host", "--answer", "no"})
                .exitCode,
            0);
  const os::Path deck = folder / "deck.exp";
  constexpr std::uintmax_t kBlank = std::uintmax_t{2} << 30;
  const auto grown = [&] {
    std::filesystem::remove(deck);
    EXPECT_EQ(test::RunQuilmora({"export", bracket, "-o", deck}).exitCode, 0);
    std::filesystem::resize_file(deck, std::filesystem::file_size(deck) + kBlank);
  };
  const std::vector<std::string> runs[] = {
      {"export", bracket, "-o", deck, "--append", "--title", "second"},
      {"host", "export", folder / "host" / "Pin" / "Pin.sldprt", "-o", deck, "--answer", "no"},
  };
  for (const std::vector<std::string>& words : runs) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(words, " ")));
    // The same run into a small export file, without the blank.
    grown();
    std::filesystem::resize_file(deck, std::filesystem::file_size(deck) - kBlank);
    const Cost plain = Measure(words);
    ASSERT_EQ(plain.exitCode, 0);
    grown();
    const Cost cost = Measure(words);
    EXPECT_EQ(cost.exitCode, 0);
    EXPECT_LT(cost.peakKilobytes - plain.peakKilobytes, kMostKilobytes);
    EXPECT_LT(std::filesystem::file_size(deck), kBlank);
  }
  // The appended model is in the file's directory.
  grown();
  ASSERT_EQ(Measure(runs[0]).exitCode, 0);
  const test::RunResult again = test::RunQuilmora(runs[0]);
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("already holds a model of this title"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("--title gives the title"), std::string::npos) << again.err;
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

// Four bytes changed in a real part once gave a curve whose projection wound round a sphere's face
// more times than can be counted, for minutes. The edge now ends at its vertex, so the part comes
// in whole, or with that face left out, and soon; a signal still stops the run at once.
TEST(Bounds, ADamagedPartEndsSoonAndASignalStopsItWithinASecond) {
  SKIP_WITHOUT_CORPUS();
  const os::Path real =
      test::CorpusFolder() / "ManishSingla-321+CAD-Drawings" / "bALL bEARING.CATPart";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no " << real;
  const os::TemporaryFolder folder;
  std::string bytes = test::ReadText(real);
  constexpr std::size_t kDamage = 57162;
  ASSERT_GT(bytes.size(), kDamage + 4);
  bytes.replace(kDamage, 4, std::string("\0\0\0\x40", 4));
  const os::Path damaged = folder / "damaged.CATPart";
  test::WriteText(damaged, bytes);

  const auto run = [&](const char* output) {
    return test::StartQuietly({test::QuilmoraPath(), "import", damaged, "-o", folder / output});
  };
  const int first = WaitAtMost(run("damaged.x_t"), seconds(30));
  EXPECT_TRUE(first == 0 || first == 3) << first;
#ifdef __SANITIZE_ADDRESS__
  // The signal's second is timed on the release build: under load the sanitizer's own start and
  // exit can take longer.
  return;
#endif

  const pid_t child = run("again.x_t");
  std::this_thread::sleep_for(milliseconds(200));
  kill(child, SIGTERM);
  const int exit = WaitAtMost(child, milliseconds(1500));
  // A run that was done before the signal came exits as the first did.
  EXPECT_TRUE(exit == 128 + SIGTERM || exit == first) << exit;
}

// One pole of a screw's thread moved 9 cm once made Open CASCADE's mesher mend a face's boundary
// for minutes without asking whether to stop, both in the body's mesh and in the face's alone. The
// export now ends soon, losing at most that face; a signal still stops the run at once.
TEST(Bounds, AScrewWithADamagedThreadExportsSoonAndASignalStopsItWithinASecond) {
  SKIP_WITHOUT_CORPUS();
  const os::Path real = test::CorpusFolder() / "IsaiahDupree+tactile-comm-device" /
                        "all-m2-sh-standard-screws-m2-hex-nut-and-flat-washer-for-m2-screw-1."
                        "snapshot.20" /
                        "M2 x 0.4mm Thread 12mm LONG SOCKET HEAD CAP SCREW.x_t";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no " << real;
  const os::TemporaryFolder folder;
  std::string text = test::ReadText(real);
  // A pole's x, -.000641025403784423, becomes -.090641025403784423.
  constexpr std::size_t kDamage = 28306;
  ASSERT_GT(text.size(), kDamage);
  ASSERT_EQ(text[kDamage], '0');
  text[kDamage] = '9';
  const os::Path damaged = folder / "damaged.x_t";
  test::WriteText(damaged, text);
  const auto run = [&](const char* output) {
    return test::StartQuietly({test::QuilmoraPath(), "export", damaged, "-o", folder / output});
  };

  // Processor time, which a busy machine does not stretch; it took over 200 s.
  duration<double> cpu{};
  const int first = WaitAtMost(run("damaged.CATPart"), seconds(180), &cpu);
  EXPECT_TRUE(first == 0 || first == 3) << first;
  EXPECT_LT(cpu, seconds(45));

  const pid_t child = run("again.CATPart");
  std::this_thread::sleep_for(seconds(2));
  kill(child, SIGTERM);
  EXPECT_EQ(WaitAtMost(child, milliseconds(1500)), 128 + SIGTERM);
}

TEST(Bounds, TenThousandInstancesComeIntoTheHostInUnderTenTimesThePlainImport) {
  constexpr int kInstances = 10'000;
  constexpr double kMostOfThePlainImport = 10;
  const os::TemporaryFolder folder;
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    examples::Save(examples::Grid(examples::Cylinder(3, 20), kInstances, 10), folder / "grid.x_t");
  }
  const os::Path product = folder / "product" / "grid.CATProduct";
  std::filesystem::create_directory(product.parent_path());
  ASSERT_EQ(test::RunQuilmora({"export", folder / "grid.x_t", "-o", product}).exitCode, 0);
  test::ExpectRealFileRulesInFolder(product.parent_path());

  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  // CPU time, the least of two runs of each: on a busy machine the wall time of either may stall
  // for seconds.
  duration<double> plain = hours(1), host = hours(1);
  for (int run = 0; run < 2; ++run) {
    const Cost alone = Measure("import", product, folder / fmt::format("grid{}.x_t", run));
    ASSERT_EQ(alone.exitCode, 0);
    plain = std::min(plain, alone.cpu);
    const os::Path out = folder / fmt::format("host{}", run);
    const Cost hosted = Measure(
        {"host", "import", product, "-o", out, "--answer", "no", "--log", out.native() + ".log"});
    EXPECT_EQ(hosted.exitCode, 0) << test::ReadText(out.native() + ".log");
    host = std::min(host, hosted.cpu);
  }
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  EXPECT_LT(host, kMostOfThePlainImport * plain);
}

// Levels that each place the next twice hold 2^levels parts, and in a chain each level lies
// under every one above it. The preview of each product reads the documents that it places, each
// once in a run: when it read each level's own all over again, 15 shared levels took a minute.
TEST(Bounds, AnExportOfSharedLevelsReadsEachDocumentOnce) {
  // A transmit file holds at most 200 levels.
  constexpr int kDeepestChain = 199;
  const os::TemporaryFolder folder;
  // Each takes a tenth of its time or less, and under half of this memory.
  constexpr long kMostKilobytes = 500'000;
  const struct {
    const char* name;
    int levels, copies;
    duration<double> mostCpu;
  } shapes[] = {{"shared", 14, 2, seconds(5)}, {"chain", kDeepestChain, 1, milliseconds(1500)}};
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    for (const auto& shape : shapes) {
      PK_PART_t level = examples::Named(examples::Cylinder(3, 20), "Pin");
      for (int depth = shape.levels; depth-- > 0;) {
        std::vector<examples::Placed> copies;
        for (int copy = 0; copy < shape.copies; ++copy)
          copies.push_back({level, {.origin = {10.0 * copy, 0, 0}}});
        level = examples::Named(examples::Assembly(copies), fmt::format("a{}", depth));
      }
      examples::Save(level, folder / fmt::format("{}.x_t", shape.name));
    }
  }
#ifdef __SANITIZE_ADDRESS__
  constexpr double kSlower = 4;
#else
  constexpr double kSlower = 1;
#endif
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const os::Path out = folder / shape.name;
    duration<double> cpu{};
    long peak = 0;
    const int exit =
        WaitAtMost(test::StartQuietly({test::QuilmoraPath(), "export",
                                       folder / fmt::format("{}.x_t", shape.name), "-o",
                                       out / "top.CATProduct"}),
                   duration_cast<nanoseconds>(3 * kSlower * shape.mostCpu), &cpu, &peak);
    EXPECT_EQ(exit, 0);
    EXPECT_LT(cpu, kSlower * shape.mostCpu);
    EXPECT_LT(peak, kSlower * kMostKilobytes);
    // Every level is a product of its own: none is flattened into a part.
    EXPECT_EQ(test::ListFolder(out).size(), shape.levels + 1u)
        << fmt::format("{}", test::ListFolder(out));
  }
}

}  // namespace
}  // namespace quilmora
