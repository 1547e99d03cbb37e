// parallel_test.cpp: runs beside each other, writing into one folder, never take each other's
// names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "shapes.h"
#include "support/files.h"
#include "support/v5_rules.h"
#include "translation/kernel_session.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;

// Runs each command at once, each on a thread of its own.
std::vector<test::RunResult> RunTogether(const std::vector<std::vector<std::string>>& commands) {
  std::vector<test::RunResult> results(commands.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < commands.size(); ++i)
    threads.emplace_back([&, i] { results[i] = test::RunQuilmora(commands[i]); });
  for (std::thread& thread : threads) thread.join();
  return results;
}

class Parallel : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    ASSERT_TRUE(session_.StartKernelSession());
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }

  // A CATIA document of what `part` holds, at `path`.
  void Export(PK_PART_t part, const os::Path& path) {
    const os::Path transmit = folder_ / "transmit" / (path.stem().native() + ".x_t");
    fs::create_directories(transmit.parent_path());
    fs::create_directories(path.parent_path());
    examples::Save(part, transmit);
    const test::RunResult run = test::RunQuilmora({"export", transmit, "-o", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  os::TemporaryFolder folder_;
  translation::KernelSession session_;
};

// Runs that overlap number their documents apart; one that begins after another has written its
// document finds it there, and is refused before it writes anything.
TEST_F(Parallel, EightHostImportsOfOneNameNeverReplaceEachOther) {
  constexpr int kRuns = 8;
  std::vector<std::vector<std::string>> commands;
  for (int i = 0; i < kRuns; ++i) {
    const os::Path input = folder_ / fmt::format("in{}", i) / "Part1.CATPart";
    Export(examples::Cylinder(1 + i, 10), input);
    commands.push_back({"host", "import", input, "-o", folder_ / "out", "--answer", "no"});
  }
  std::set<std::string> outputs, contents, logs;
  for (const test::RunResult& run : RunTogether(commands)) {
    std::smatch log;
    ASSERT_TRUE(std::regex_search(run.err, log, std::regex("The log is (.*)\n"))) << run.err;
    logs.insert(log[1]);
    EXPECT_FALSE(test::ReadText(std::string(log[1])).empty()) << log[1];
    if (run.exitCode == 1 && run.err.find("Part1.sldprt exists already") != std::string::npos)
      continue;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string output = run.out.substr(0, run.out.find('\n'));
    outputs.insert(output);
    contents.insert(test::ReadText(output));
  }
  EXPECT_GT(outputs.size(), 0u);
  EXPECT_EQ(contents.size(), outputs.size()) << "a run's output was replaced by another's";
  EXPECT_EQ(logs.size(), kRuns);
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ / "out"))
    files += entry.is_regular_file();
  EXPECT_EQ(files, outputs.size()) << "a draft or a reservation was left";
}

TEST_F(Parallel, ProductExportsIntoOneFolderShareNoComponent) {
  // Both products hold parts of the same names, but of other sizes.
  constexpr int kParts = 6, kRounds = 4;
  for (const char* name : {"small", "large"}) {
    std::vector<examples::Placed> parts;
    for (int i = 0; i < kParts; ++i) {
      const double radius = 1 + i + (name == std::string_view("large") ? kParts : 0);
      parts.push_back({examples::Named(examples::Cylinder(radius, 10), fmt::format("Pin{}", i)),
                       {.origin = {30.0 * i, 0, 0}}});
    }
    examples::Save(examples::Assembly(parts), folder_ / (std::string(name) + ".x_t"));
  }
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const os::Path out = folder_ / fmt::format("round{}", round);
    fs::create_directories(out);
    // Runs that overlap number their parts apart; one that begins after the other has finished
    // finds that run's parts already there, and is refused before it writes anything.
    std::vector<std::string> written;
    const std::vector<test::RunResult> runs =
        RunTogether({{"export", folder_ / "small.x_t", "-o", out / "small.CATProduct"},
                     {"export", folder_ / "large.x_t", "-o", out / "large.CATProduct"}});
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const bool refused =
          runs[i].exitCode == 1 &&
          runs[i].err.find("exists already; nothing was written") != std::string::npos;
      EXPECT_TRUE(runs[i].exitCode == 0 || refused) << runs[i].err;
      if (runs[i].exitCode == 0) written.push_back(i == 0 ? "small" : "large");
    }
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(test::ListFolder(out).size(), written.size() * (kParts + 1));
    test::ExpectRealFileRulesInFolder(out);
    for (const std::string& name : written) {
      const test::RunResult again =
          test::RunQuilmora({"import", out / (std::string(name) + ".CATProduct"), "-o",
                             out / (std::string(name) + ".x_t")});
      EXPECT_EQ(again.exitCode, 0) << name << ": " << again.err;
    }
  }
}

// Eight runs of different inputs of one name into one folder: one output each for those that
// succeed, and the others refused, so that no run's output is replaced by another's.
TEST_F(Parallel, EightRunsOfOneOutputNameNeverReplaceOneAnother) {
  constexpr int kRuns = 8;
  struct Road {
    const char* command;
    const char* input;   // The name of each run's input, in a folder of its own.
    const char* output;  // What each writes into the common folder.
  };
  for (const Road road : {Road{"import", "bracket.CATPart", "bracket.x_t"},
                          Road{"export", "bracket.x_t", "bracket.CATPart"}}) {
    SCOPED_TRACE(road.output);
    const os::Path out = folder_ / "out" / road.command / os::Path(road.output).extension();
    fs::create_directories(out);
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < kRuns; ++i) {
      const os::Path input = folder_ / fmt::format("in{}", i) / road.input;
      fs::create_directories(input.parent_path());
      if (!fs::exists(input)) {
        examples::Save(examples::Cylinder(1 + i, 10), input.parent_path() / "bracket.x_t");
        if (std::string_view(road.command) == "import")
          Export(examples::Cylinder(1 + i, 10), input);
      }
      commands.push_back({road.command, input, "-o", out});
    }
    int succeeded = 0;
    std::set<std::string> printed;
    for (const test::RunResult& run : RunTogether(commands)) {
      EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;
      if (run.exitCode != 0) continue;
      ++succeeded;
      printed.insert(run.out);
    }
    EXPECT_EQ(succeeded, 1) << "runs replaced one another's output";
    EXPECT_EQ(printed.size(), static_cast<std::size_t>(succeeded));
    EXPECT_EQ(test::ListFolder(out), std::vector<std::string>{road.output});
  }
}

}  // namespace
}  // namespace quilmora
