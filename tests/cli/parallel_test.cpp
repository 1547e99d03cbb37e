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
    // A run that found the name held took the next, which a run that ended meanwhile may have
    // written: refused either way, since the file was there before it looked.
    if (run.exitCode == 1 &&
        std::regex_search(run.err, std::regex("Part1(-[0-9]+)?\\.sldprt exists already")))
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

// A name that -o gives, or that the host chooses in a folder, is new to runs that begin together:
// the one that gets it writes it, and the others are refused rather than replace it. Plates of
// many holes keep the runs long enough to overlap.
TEST_F(Parallel, RunsThatBeginTogetherNeverReplaceANewNameThatTheyShare) {
  constexpr int kRuns = 8;
  for (int i = 0; i < kRuns; ++i) {
    const os::Path in = folder_ / fmt::format("in{}", i);
    fs::create_directories(in);
    std::vector<examples::Hole> holes;
    const int perRow = 16 + i;
    for (int hole = 0; hole < perRow * perRow; ++hole)
      holes.push_back({{10.0 * (hole % perRow + 1), 10.0 * (hole / perRow + 1)}, 3});
    const double side = 10.0 * (perRow + 1);
    ASSERT_NO_FATAL_FAILURE(
        Export(examples::Prism({{{0, 0}}, {{side, 0}}, {{side, side}}, {{0, side}}}, 5, holes),
               in / "same.CATPart"));
    fs::copy_file(folder_ / "transmit" / "same.x_t", in / "same.x_t");
    ASSERT_EQ(test::RunQuilmora({"host", "import", in / "same.CATPart", "-o", in / "host",
                                 "--answer", "no", "--log", in / "import.html"})
                  .exitCode,
              0);
  }
  const os::Path out = folder_ / "out";
  struct Road {
    const char* name;
    std::vector<std::string> words;  // IN stands for each run's input folder.
    const char* written;
  };
  const Road roads[] = {
      {"import named", {"import", "IN/same.CATPart", "-o", "OUT/same.x_t"}, "same.x_t"},
      {"export named", {"export", "IN/same.x_t", "-o", "OUT/same.CATPart"}, "same.CATPart"},
      {"host export into a folder",
       {"host", "export", "IN/host/same/same.sldprt", "-o", "OUT"},
       "same.CATPart"},
      {"host export named",
       {"host", "export", "IN/host/same/same.sldprt", "-o", "OUT/same.CATPart"},
       "same.CATPart"},
      {"host export to V4",
       {"host", "export", "IN/host/same/same.sldprt", "-o", "OUT/same.model"},
       "same.model"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < kRuns; ++i) {
      const std::string in = folder_ / fmt::format("in{}", i);
      std::vector<std::string> words;
      for (std::string word : road.words) {
        if (word.starts_with("IN")) word.replace(0, 2, in);
        if (word.starts_with("OUT")) word.replace(0, 3, out.native());
        words.push_back(word);
      }
      if (words[0] == "host") words.insert(words.end(), {"--log", in + "/export.log"});
      commands.push_back(words);
    }
    int succeeded = 0;
    for (const test::RunResult& run : RunTogether(commands)) {
      EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;
      succeeded += run.exitCode == 0;
    }
    EXPECT_EQ(succeeded, 1) << "runs replaced one another's output";
    std::vector<std::string> shown;
    for (const std::string& name : test::ListFolder(out))
      if (!name.starts_with(".")) shown.push_back(name);
    EXPECT_EQ(shown, std::vector<std::string>{road.written});
  }
}

}  // namespace
}  // namespace quilmora
