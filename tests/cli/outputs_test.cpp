// outputs_test.cpp: an import or export that cannot finish leaves an earlier output as it was.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <thread>

#include <fmt/format.h>

#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

using namespace std::chrono;

struct Translation {
  const char* command;
  const char* input;  // In the examples.
  const char* earlierInput;
  const char* output;
};

constexpr Translation kTranslations[] = {
    {"import", "bracket.CATPart", "Pin.CATPart", "out.x_t"},
    {"export", "bracket.x_t", "fixture.x_t", "out.CATPart"},
    {"export", "bracket.x_t", "fixture.x_t", "out.model"},
    {"export", "bracket.x_t", "fixture.x_t", "out.exp"},
};

std::vector<std::string> Words(const Translation& translation, const os::Path& folder,
                               bool earlier = false) {
  const char* input = earlier ? translation.earlierInput : translation.input;
  return {os::ModuleFolder().parent_path() / "bin" / "quilmora", translation.command,
          test::SourceFolder() / "examples" / input, "-o", folder / translation.output};
}

// What the translation of the other input wrote, which an export file must be to be replaced.
std::string WriteEarlierOutput(const Translation& translation, const os::Path& folder) {
  EXPECT_EQ(test::Run(Words(translation, folder, true)).exitCode, 0);
  return test::ReadText(folder / translation.output);
}

// Runs the words, and kills the process after `delay` unless it has finished by then.
void RunAndKill(const std::vector<std::string>& words, nanoseconds delay) {
  const pid_t child = test::StartQuietly(words);
  ASSERT_GT(child, 0);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

class Outputs : public testing::Test {
 protected:
  // Outputs can then be compared byte for byte.
  void SetUp() override { setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }
  void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST_F(Outputs, AFullDiskOrAReadOnlyFolderKeepsTheOldOutput) {
  for (const Translation& translation : kTranslations) {
    for (const bool readOnly : {false, true}) {
      SCOPED_TRACE(std::string(translation.output) + (readOnly ? " read-only" : " full disk"));
      const os::TemporaryFolder folder;
      const std::string earlier = WriteEarlierOutput(translation, folder.GetPath());
      std::vector<std::string> words = Words(translation, folder.GetPath());
      test::RunResult result;
      if (!readOnly) {
        const test::FullDisk full(1000);
        result = test::Run(words);
      } else {
        chmod(folder.GetPath().c_str(), 0555);
        // Permissions do not hold the superuser back, so it runs as nobody.
        if (geteuid() == 0)
          words.insert(words.begin(),
                       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        result = test::Run(words);
        chmod(folder.GetPath().c_str(), 0700);
      }
      EXPECT_EQ(result.exitCode, 1) << result.err;
      EXPECT_NE(result.err.find(translation.output), std::string::npos) << result.err;
      EXPECT_EQ(test::ReadText(folder / translation.output), earlier);
      EXPECT_EQ(test::ListFolder(folder.GetPath()), std::vector<std::string>{translation.output});
    }
  }
}

TEST_F(Outputs, AKilledTranslationLeavesTheOldOutputOrTheWholeNewOne) {
  constexpr int kKillPoints = 12;
  constexpr int kMostKillPoints = 20 * kKillPoints;
  for (const Translation& translation : kTranslations) {
    SCOPED_TRACE(translation.output);
    // The output is made in the same place each time, since it may hold its own path.
    const os::TemporaryFolder killed;
    const auto start = steady_clock::now();
    ASSERT_EQ(test::Run(Words(translation, killed.GetPath())).exitCode, 0);
    const nanoseconds duration = steady_clock::now() - start;
    const std::string whole = test::ReadText(killed / translation.output);
    std::filesystem::remove(killed / translation.output);
    const std::string earlier = WriteEarlierOutput(translation, killed.GetPath());

    // Kills come ever later, in steps of a fraction of the run, until one comes too late.
    for (int point = 0;; ++point) {
      ASSERT_LT(point, kMostKillPoints) << "no run was let finish";
      test::WriteText(killed / translation.output, earlier);
      RunAndKill(Words(translation, killed.GetPath()), duration * point / kKillPoints);
      const std::string output = test::ReadText(killed / translation.output);
      EXPECT_TRUE(output == earlier || output == whole) << "killed at point " << point;
      if (output == whole) {
        EXPECT_GT(point, 0) << "not even an immediate kill stopped it";
        break;
      }
    }
    // Neither the draft nor the earlier file has a name of its own that a kill could leave.
    EXPECT_EQ(test::ListFolder(killed.GetPath()), std::vector<std::string>{translation.output});
  }
}

// A run stopped by SIGTERM before its output is in place puts the earlier file back, and leaves
// no second name of it beside.
TEST_F(Outputs, ASignalledTranslationPutsTheOldOutputBackAndNothingBeside) {
  int putBack = 0;  // The fastest translations may be done before any signal.
  for (const Translation& translation : kTranslations) {
    SCOPED_TRACE(translation.output);
    const os::TemporaryFolder folder;
    const std::string earlier = WriteEarlierOutput(translation, folder.GetPath());
    for (const int milliseconds : {2, 5, 10, 20}) {
      test::WriteText(folder / translation.output, earlier);
      const pid_t child = test::StartQuietly(Words(translation, folder.GetPath()));
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      kill(child, SIGTERM);
      int status = 0;
      waitpid(child, &status, 0);
      putBack += test::ReadText(folder / translation.output) == earlier;
      EXPECT_EQ(test::ListFolder(folder.GetPath()), std::vector<std::string>{translation.output});
    }
  }
  EXPECT_GT(putBack, 0);
}

// An output that is a link to a file elsewhere is replaced itself, with --overwrite; the file
// that it points to stays as it was.
TEST_F(Outputs, OverwritingALinkReplacesTheLinkAndNotItsTarget) {
  for (const Translation& translation : kTranslations) {
    SCOPED_TRACE(translation.output);
    // An export file is added to, so it must be one already.
    if (std::string_view(translation.output).ends_with(".exp")) continue;
    const os::TemporaryFolder folder;
    const os::Path elsewhere = folder / "elsewhere.txt";
    test::WriteText(elsewhere, "not ours");
    std::filesystem::create_directories(folder / "out");
    std::filesystem::create_symlink(elsewhere, folder / "out" / translation.output);
    std::vector<std::string> words = Words(translation, folder / "out");
    words.push_back("--overwrite");
    const test::RunResult run = test::Run(words);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::ReadText(elsewhere), "not ours");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "out" / translation.output));
    EXPECT_GT(std::filesystem::file_size(folder / "out" / translation.output), 0u);
  }
}

// A folder below the output folder that links elsewhere would take a batch's output outside it:
// the run is refused before it writes anything, with or without --overwrite.
TEST_F(Outputs, ABatchWritesNothingThroughALinkedFolderBelowItsOutput) {
  const struct {
    const char* command;
    const char* input;
  } batches[] = {{"import", "bracket.CATPart"}, {"export", "bracket.x_t"}};
  for (const auto& batch : batches) {
    for (const bool overwrite : {false, true}) {
      SCOPED_TRACE(fmt::format("{} {}", batch.command, overwrite));
      const os::TemporaryFolder folder;
      std::filesystem::create_directories(folder / "in" / "deeper");
      std::filesystem::create_directories(folder / "elsewhere");
      std::filesystem::create_directories(folder / "out");
      std::filesystem::copy_file(test::SourceFolder() / "examples" / batch.input,
                                 folder / "in" / "deeper" / batch.input);
      std::filesystem::create_symlink(folder / "elsewhere", folder / "out" / "deeper");
      std::vector<std::string> words = {batch.command, "-r", folder / "in", "-o", folder / "out"};
      if (overwrite) words.push_back("--overwrite");
      const test::RunResult run = test::RunQuilmora(words);
      EXPECT_EQ(run.exitCode, 1) << run.err;
      EXPECT_NE(run.err.find("deeper: is a link"), std::string::npos) << run.err;
      EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));
    }
  }
}

// The host's import writes a product's documents into a folder of its name, which must not be a
// link that takes them elsewhere.
TEST_F(Outputs, AHostImportWritesNothingThroughALinkedFolderOfTheDocumentsName) {
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    const os::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "elsewhere");
    std::filesystem::create_directories(folder / "out");
    std::filesystem::create_symlink(folder / "elsewhere", folder / "out" / "fixture");
    std::vector<std::string> words = {"host",
                                      "import",
                                      test::SourceFolder() / "examples" / "fixture.CATProduct",
                                      "-o",
                                      folder / "out",
                                      "--log",
                                      folder / "log.html",
                                      "--answer",
                                      "no"};
    if (overwrite) words.push_back("--overwrite");
    const test::RunResult run = test::RunQuilmora(words);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("is a link to another folder"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));
  }
}

// The names of the files in `folder`, with what each holds.
std::map<std::string, std::string> FilesIn(const os::Path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename()] = test::ReadText(entry.path());
  return files;
}

// A product's components are outputs too: a second run is refused before it writes anything, or
// with --overwrite replaces them, and never leaves numbered copies beside them.
TEST_F(Outputs, ASecondExportOfAProductGivesTheSameFilesOrNone) {
  const os::TemporaryFolder folder;
  const os::Path out = folder / "p";
  const std::vector<std::string> words = {
      os::ModuleFolder().parent_path() / "bin" / "quilmora", "export",
      test::SourceFolder() / "examples" / "fixture.x_t", "-o", out / "fixture.CATProduct"};
  ASSERT_EQ(test::Run(words).exitCode, 0);
  const auto first = FilesIn(out);
  ASSERT_EQ(first.size(), 3u);

  const test::RunResult again = test::Run(words);
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("--overwrite"), std::string::npos) << again.err;
  EXPECT_EQ(FilesIn(out), first);

  // A component that is a link is replaced itself.
  const os::Path elsewhere = folder / "elsewhere.txt";
  test::WriteText(elsewhere, "not ours");
  std::filesystem::remove(out / "Pin.CATPart");
  std::filesystem::create_symlink(elsewhere, out / "Pin.CATPart");
  std::vector<std::string> overwriting = words;
  overwriting.push_back("--overwrite");
  const test::RunResult replaced = test::Run(overwriting);
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(FilesIn(out), first);
  EXPECT_EQ(test::ReadText(elsewhere), "not ours");
}

// Into a folder an assembly stays a product, and two of a batch share it: the second's parts are
// numbered beside the first's, and a run again with --overwrite gives the same files.
TEST_F(Outputs, AssembliesExportedIntoAFolderStayProducts) {
  const os::TemporaryFolder folder;
  for (const char* name : {"one", "two"}) {
    std::filesystem::create_directories(folder / "in" / name);
    std::filesystem::copy_file(test::SourceFolder() / "examples" / "fixture.x_t",
                               folder / "in" / name / (std::string(name) + ".x_t"));
  }
  const std::vector<std::string> words = {os::ModuleFolder().parent_path() / "bin" / "quilmora",
                                          "export",
                                          folder / "in" / "one" / "one.x_t",
                                          folder / "in" / "two" / "two.x_t",
                                          "-o",
                                          folder / "out"};
  const test::RunResult run = test::Run(words);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto first = FilesIn(folder / "out");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : first) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Pin.CATPart", "Pin_1.CATPart", "Plate.CATPart",
                                      "Plate_1.CATPart", "one.CATProduct", "two.CATProduct"}));
  std::vector<std::string> overwriting = words;
  overwriting.push_back("--overwrite");
  const test::RunResult again = test::Run(overwriting);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(FilesIn(folder / "out"), first);
}

}  // namespace
}  // namespace quilmora
