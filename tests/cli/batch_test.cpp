// batch_test.cpp: folders as inputs, the summary of a batch, and progress on a terminal.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "../reader-v5/documents.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

// What the command shows on a terminal: standard output and error together.
std::string RunOnTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {os::ModuleFolder().parent_path() / "bin" / "quilmora"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  EXPECT_GT(child, 0);
  std::string shown;
  char buffer[4096];
  // The terminal reports an error once the child has closed its side.
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  return shown;
}

TEST(Batch, AFolderGivesItsDocumentsAndTheBatchEndsWithASummary) {
  const os::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "in" / "deeper");
  test::WritePart(folder / "in" / "Plate.CATPart", test::MakeDrilledPlate);
  test::WritePart(folder / "in" / "Torn.CATPart", test::MakeTornBox);
  test::WritePart(folder / "in" / "deeper" / "Sheet.CATPart", test::MakeSheet);
  test::WriteText(folder / "in" / "notes.txt", "not a document");
  std::filesystem::create_directories(folder / "empty");
  // Two documents of one name: the second takes its kind into its output's name.
  std::filesystem::create_directories(folder / "twins");
  test::WritePart(folder / "twins" / "Plate.CATPart", test::MakeDrilledPlate);
  std::filesystem::copy_file(folder / "twins" / "Plate.CATPart",
                             folder / "twins" / "Plate.CATShape");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> written;  // Below the output folder.
    const char* said;
  } cases[] = {
      {"a folder",
       {folder / "in"},
       3,
       {"Plate.x_t", "Torn.x_t"},
       "2 of 2 inputs translated, 1 with losses\n"},
      {"below it too",
       {folder / "in", "--recursive"},
       3,
       {"Plate.x_t", "Torn.x_t", "deeper"},
       "3 of 3 inputs translated, 1 with losses\n"},
      {"two documents of one name",
       {folder / "twins"},
       0,
       {"Plate.x_t", "Plate_CATShape.x_t"},
       "Plate.CATShape: is written to"},
      {"a folder without documents",
       {folder / "empty"},
       1,
       {},
       "empty: is a folder without .CATPart, .CATShape, .CATProduct files; --recursive"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"import", "-o", folder / row.name};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const test::RunResult result = RunQuilmora(arguments);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    std::error_code ignored;
    EXPECT_EQ(std::filesystem::exists(folder / row.name, ignored)
                  ? test::ListFolder(folder / row.name)
                  : std::vector<std::string>{},
              row.written);
  }
}

// A batch run again without --overwrite is refused before it writes anything: it names the first
// file that exists and counts the rest, says nothing of outputs that it did not write, gives no
// advice that a batch cannot take, and ends with its count. -q leaves the notes of names out.
TEST(Batch, ARefusedRunSaysWhatStandsInItsWayAndWhatItDidNot) {
  const os::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "in");
  test::WritePart(folder / "in" / "Plate.CATPart", test::MakeDrilledPlate);
  for (const char* copy :
       {"Plate.CATShape", "Other.CATPart", "Third.CATPart", "Fourth.CATPart", "Fifth.CATPart"})
    std::filesystem::copy_file(folder / "in" / "Plate.CATPart", folder / "in" / copy);
  const os::Path out = folder / "out";
  const test::RunResult first = RunQuilmora({"import", folder / "in", "-o", out, "-q"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err, "6 of 6 inputs translated\n");
  const std::vector<std::string> written = test::ListFolder(out);

  const test::RunResult again = RunQuilmora({"import", folder / "in", "-o", out});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err,
            fmt::format("quilmora: {}: exists already, as do 5 more of the outputs (Fourth.x_t, "
                        "Other.x_t, Plate.x_t and 2 others); nothing was written. --overwrite "
                        "replaces them\n"
                        "0 of 6 inputs translated: the run was refused before it wrote anything\n",
                        (out / "Fifth.x_t").native()));
  EXPECT_EQ(test::ListFolder(out), written);
}

// A product brings part files beside it, whose names other inputs' outputs may want: each keeps
// its own, given as the user gave it (here relative), and a second run gives the same files.
TEST(Batch, AProductsPartsAndAnotherInputsOutputKeepTheirOwnNames) {
  const os::TemporaryFolder folder;
  const os::Path examples = test::SourceFolder() / "examples";
  std::filesystem::create_directories(folder / "in");
  // The products come before and after the part, whose name is that of their pins.
  std::filesystem::copy_file(examples / "fixture.x_t", folder / "in" / "A.x_t");
  std::filesystem::copy_file(examples / "bracket.x_t", folder / "in" / "Pin.x_t");
  std::filesystem::copy_file(examples / "fixture.x_t", folder / "in" / "Z.x_t");
  const os::Path in = std::filesystem::relative(folder / "in");
  const os::Path out = std::filesystem::relative(folder / "out");
  std::vector<std::string> files;
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    std::vector<std::string> words = {"export", in, "-o", out};
    if (overwrite) words.push_back("--overwrite");
    const test::RunResult result = RunQuilmora(words);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Pin.x_t: is written to " + (out / "Pin_x_t.CATPart").native()),
              std::string::npos)
        << result.err;
    EXPECT_NE(test::RunQuilmora({"info", out / "Pin_x_t.CATPart"}).out.find("solid    Bracket"),
              std::string::npos);
    for (const char* product : {"A.CATProduct", "Z.CATProduct"}) {
      const test::RunResult info = RunQuilmora({"info", out / product});
      EXPECT_EQ(info.exitCode, 0) << product;
      EXPECT_EQ(info.out.find("another document"), std::string::npos) << product << info.out;
    }
    for (const char* pin : {"Pin.CATPart", "Pin_1.CATPart"})
      EXPECT_NE(RunQuilmora({"info", out / pin}).out.find("solid    Pin"), std::string::npos)
          << pin;
    if (files.empty()) files = test::ListFolder(out);
    EXPECT_EQ(test::ListFolder(out), files);
  }
}

// A clock fixed for the test's runs, whose outputs can then be compared byte for byte.
struct FixedClock {
  explicit FixedClock(const char* epoch) { setenv("SOURCE_DATE_EPOCH", epoch, 1); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  ~FixedClock() { unsetenv("SOURCE_DATE_EPOCH"); }
};

// Only the last input of a run is translated as the process's last; none may carry anything into
// the next, or give other bytes than it does alone.
TEST(Batch, EachInputGivesWhatItGivesAlone) {
  const FixedClock clock("1700000000");
  const os::TemporaryFolder folder;
  const std::vector<os::Path> inputs = {
      test::WritePart(folder / "Plate.CATPart", test::MakeDrilledPlate),
      test::WritePart(folder / "Torn.CATPart", test::MakeTornBox),
      test::WritePart(folder / "Sheet.CATPart", test::MakeSheet)};
  // The same output paths each time, since a transmit file may name itself.
  const os::Path out = folder / "out";
  std::vector<std::string> batch = {"import", "-o", out};
  batch.insert(batch.end(), inputs.begin(), inputs.end());
  ASSERT_NE(RunQuilmora(batch).exitCode, 1);
  std::vector<std::string> together;
  for (const os::Path& input : inputs) {
    together.push_back(test::ReadText(out / input.stem().concat(".x_t")));
    ASSERT_FALSE(together.back().empty()) << input.native();
  }
  std::filesystem::remove_all(out);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].native());
    ASSERT_NE(RunQuilmora({"import", "-o", out, inputs[i]}).exitCode, 1);
    EXPECT_TRUE(test::ReadText(out / inputs[i].stem().concat(".x_t")) == together[i]);
  }
}

// What a batch gives: its exit, what it says, and every file that it wrote with its bytes.
struct Given {
  int exitCode;
  std::string out, err;
  std::map<std::string, std::string> files;
  bool operator==(const Given&) const = default;
};

Given RunInto(std::vector<std::string> words, const os::Path& out) {
  std::filesystem::remove_all(out);
  const test::RunResult run = RunQuilmora(std::move(words));
  Given given{run.exitCode, run.out, run.err, {}};
  std::error_code none;
  for (std::filesystem::recursive_directory_iterator entry(out, none), end; !none && entry != end;
       entry.increment(none))
    if (entry->is_regular_file())
      given.files[entry->path().lexically_relative(out)] = test::ReadText(entry->path());
  return given;
}

// Inputs translated side by side say what they say in turn, in the inputs' order, and write the
// same bytes under the same names: failures, losses, notes, clashes of names and products whose
// parts take other inputs' names included.
TEST(Batch, InputsSideBySideGiveWhatTheyGiveInTurn) {
  const FixedClock clock("0");
  const os::TemporaryFolder folder;
  const os::Path parts = folder / "parts", transmit = folder / "transmit";
  std::filesystem::create_directories(parts);
  test::WritePart(parts / "A.CATPart", test::MakeDrilledPlate);
  test::WritePart(parts / "B.CATPart", test::MakeTornBox);
  test::WritePart(parts / "C.CATPart", test::MakeHiddenHollowCube);
  test::WriteText(parts / "D.CATPart", "not a document");
  test::WritePart(parts / "E.CATPart", test::MakeSheet);
  std::filesystem::copy_file(parts / "A.CATPart", parts / "A.CATShape");
  const os::Path examples = test::SourceFolder() / "examples";
  std::filesystem::create_directories(transmit);
  for (const auto& [from, to] : {std::pair{"fixture.x_t", "A.x_t"},
                                 {"bracket.x_t", "Pin.x_t"},
                                 {"bracket.x_t", "Q.x_t"},
                                 {"fixture.x_t", "Z.x_t"}})
    std::filesystem::copy_file(examples / from, transmit / to);
  const os::Path out = folder / "out";
  const std::vector<std::string> runs[] = {
      {"import", parts, "-o", out},
      {"export", transmit, "-o", out},
  };
  for (const std::vector<std::string>& run : runs) {
    SCOPED_TRACE(run[0]);
    std::vector<std::string> inTurn = run, together = run;
    inTurn.insert(inTurn.end(), {"--jobs", "1"});
    together.insert(together.end(), {"--jobs", "4"});
    const Given alone = RunInto(inTurn, out);
    EXPECT_FALSE(alone.files.empty()) << alone.err;
    EXPECT_EQ(RunInto(together, out), alone);
  }
}

// A worker keeps the mesher's child from one input to the next, which mesh in it to the bytes that
// they give alone: one child for the run in turn, one a worker side by side, where each input
// started its own.
TEST(Batch, AWorkersInputsAreMeshedInOneChild) {
  SKIP_WITHOUT_CORPUS();
  // A part whose bodies only Open CASCADE's mesher takes, which it runs in the child.
  const os::Path real = test::CorpusFolder() / "wildbeast321+geneva_mechanism" / "Part1.x_t";
  const os::Path module = os::ModuleFolder() / "count_threads.so";
  if (!std::filesystem::exists(real) || !std::filesystem::exists(module)) GTEST_SKIP();
  const FixedClock clock("0");
  const os::TemporaryFolder folder;
  const os::Path transmit = folder / "transmit", out = folder / "out";
  std::filesystem::create_directories(transmit);
  for (const char* name : {"A.x_t", "B.x_t", "C.x_t", "D.x_t"})
    std::filesystem::copy_file(real, transmit / name);

  std::map<std::string, std::string> alone;
  for (const char* name : {"A", "B", "C", "D"}) {
    const Given given =
        RunInto({"export", transmit / (name + std::string(".x_t")), "-o", out}, out);
    ASSERT_EQ(given.files.size(), 1u) << given.err;
    alone.insert(given.files.begin(), given.files.end());
  }
  const struct {
    const char* jobs;
    std::size_t mostChildren;
  } cases[] = {{"1", 1}, {"2", 2}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.jobs);
    const os::Path counted = folder / fmt::format("started-{}", row.jobs);
    setenv("QUILMORA_TEST_PROCESSES", counted.c_str(), 1);
    setenv("LD_PRELOAD", module.c_str(), 1);
    const Given batch = RunInto({"export", transmit, "-o", out, "--jobs", row.jobs}, out);
    unsetenv("LD_PRELOAD");
    unsetenv("QUILMORA_TEST_PROCESSES");
    EXPECT_EQ(batch.files, alone) << batch.err;
    std::istringstream lines(test::ReadText(counted));
    std::size_t children = 0;
    for (std::string name; std::getline(lines, name);) children += name == "quilmora-mesher";
    EXPECT_GE(children, 1u);
    EXPECT_LE(children, row.mostChildren);
  }
}

TEST(Batch, AFolderThatCannotBeReadIsSaidSo) {
  const os::TemporaryFolder folder;
  os::Path locked = folder / "locked";
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  std::error_code error;
  // The superuser reads any folder that its mode closes, but not another process's mappings.
  if (std::filesystem::directory_iterator(locked, error); !error) locked = "/proc/1/map_files";
  if (std::filesystem::directory_iterator(locked, error); !error) GTEST_SKIP();
  const test::RunResult result = RunQuilmora({"import", locked, "-o", folder / "out"});
  std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("is a folder that cannot be read"), std::string::npos) << result.err;
}

TEST(Batch, ProgressNamesTheInputAndItsPlace) {
  const os::TemporaryFolder folder;
  const os::Path plate = test::WritePart(folder / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path pin = test::WritePart(folder / "Pin.CATPart", test::MakeDrilledPlate);
  const std::string shown = RunOnTerminal({"import", plate, pin, "-o", folder / "out"});
  EXPECT_NE(shown.find("1 of 2, Plate.CATPart: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("2 of 2, Pin.CATPart: "), std::string::npos) << shown;
}

}  // namespace
}  // namespace quilmora
