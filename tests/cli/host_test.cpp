// host_test.cpp: `quilmora host` registers and connects the add-in before it runs anything.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <map>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>
#include <tuple>

#include "../reader-v5/documents.h"
#include "held_documents.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

// The command run in `folder`, as a user in it would run it.
test::RunResult RunIn(const os::Path& folder, const std::vector<std::string>& arguments) {
  std::string command = "cd '" + folder.native() + "' && exec " + test::QuilmoraPath();
  for (const std::string& word : arguments) command += " '" + word + "'";
  return test::Run({"sh", "-c", command});
}

TEST(HostCommand, RegistersTheAddinOnceAndNamesItsLibraryByAbsolutePath) {
  const os::TemporaryFolder folder;
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  test::WriteText(folder / "empty.CATPart", "");
  for (int run = 0; run < 2; ++run) {
    const test::RunResult result =
        RunQuilmora({"host", "import", folder / "empty.CATPart", "-o", folder / "out"});
    EXPECT_EQ(result.exitCode, 1) << result.err;  // The document is empty, whatever the run does.
    EXPECT_EQ(test::ListFolder(folder / "config" / "quilmora" / "addins"),
              std::vector<std::string>{"E6D285E0-64D0-42D6-9091-F3B096866FB6.addin"});
  }
  const std::string manifest = test::ReadText(folder / "config" / "quilmora" / "addins" /
                                              "E6D285E0-64D0-42D6-9091-F3B096866FB6.addin");
  EXPECT_NE(manifest.find("\"library\": \"/"), std::string::npos) << manifest;
  EXPECT_EQ(RunQuilmora({"host", "import"}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"host", "export", "a.SLDPRT", "--log-format", "pdf"}).exitCode, 2);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

TEST(Help, EverySubcommandGivesItsExitStatuses) {
  const std::vector<std::vector<std::string>> commands = {
      {"import"}, {"export"}, {"info"}, {"host"}, {"host", "import"}, {"host", "export"}};
  for (std::vector<std::string> words : commands) {
    words.push_back("--help");
    const test::RunResult result = RunQuilmora(words);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Exit status: 0 done"), std::string::npos) << words[0] << result.out;
  }
}

class HostRuns : public test::HeldDocuments {
 protected:
  // The host's assembly of a product `Set` of these parts, imported into host/Set.
  os::Path ImportAssembly(const std::vector<test::Instance>& parts) {
    const os::Path product = test::WriteProduct(folder_ / "Set.CATProduct", parts);
    const test::RunResult imported =
        RunQuilmora({"host", "import", product, "-o", folder_ / "host", "--answer", "no"});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    return folder_ / "host" / "Set" / "Set.sldasm";
  }

  // Drilled plates side by side, each its own part.
  std::vector<test::Instance> Plates(int count) {
    std::vector<test::Instance> parts;
    for (int i = 0; i < count; ++i)
      parts.push_back(
          {test::WritePart(folder_ / fmt::format("Plate{}.CATPart", i), test::MakeDrilledPlate),
           {.origin = {100.0 * i, 0, 0}}});
    return parts;
  }

  // Runs `words` whole once, which `whole` may look at, then kills it at seven moments spread over
  // that time, each into an emptied `out`, and has `check` judge what each kill left.
  static void KillAtSeveralMoments(const std::vector<std::string>& words, const os::Path& out,
                                   const std::function<void()>& whole,
                                   const std::function<void()>& check) {
    std::filesystem::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(test::Run(words).exitCode, 0);
    const auto time = std::chrono::steady_clock::now() - start;
    whole();
    for (const int eighths : {1, 2, 3, 4, 5, 6, 7}) {
      SCOPED_TRACE(eighths);
      std::filesystem::remove_all(out);
      std::filesystem::create_directories(out);
      const pid_t child = test::StartQuietly(words);
      std::this_thread::sleep_for(time * eighths / 8);
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      check();
    }
  }
};

TEST_F(HostRuns, ALossGoesToStandardErrorAndExitsThree) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path torn = test::WritePart(folder_ / "Torn.CATPart", test::MakeTornBox);
  const os::Path gone = test::WritePart(folder_ / "Gone.CATPart", test::MakeDrilledPlate);
  const os::Path lacking = test::WriteProduct(folder_ / "Lacking.CATProduct", {{plate}, {gone}});
  std::filesystem::remove(gone);
  const struct {
    const char* name;
    os::Path input;
    int exitCode;
    const char* said;  // On standard error.
  } cases[] = {
      {"whole", plate, 0, ""},
      {"a solid that failed", torn, 3,
       "Torn.CATPart: body \"Solid.1\": A solid could not be closed"},
      {"a missing component", lacking, 3, "Lacking.CATProduct: The component"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const test::RunResult result =
        RunQuilmora({"host", "import", row.input, "-o", folder_ / "out", "--answer", "no"});
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("quilmora: ") != std::string::npos, row.exitCode == 3) << result.err;
  }
}

TEST_F(HostRuns, WhatTheSettingsLeaveOutIsSaidAndNothingLeftIsAFailure) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path sheet = test::WritePart(folder_ / "Sheet.CATPart", test::MakeSheet);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* said;
  } cases[] = {
      // A batch's own settings take no sheets.
      {"a batch", {plate, sheet}, 1, "Left out by the settings (Sheets is OFF): 1 sheet"},
      {"a setting",
       {"--set", "Solid=0", plate},
       1,
       "Left out by the settings (Solids is OFF): 1 solid"},
      {"what is on", {sheet}, 0, ""},
  };
  for (auto row : cases) {
    SCOPED_TRACE(row.name);
    row.arguments.insert(row.arguments.begin(),
                         {"host", "import", "-o", folder_ / row.name, "--log",
                          folder_ / (std::string(row.name) + ".log"), "--answer", "no"});
    const test::RunResult result = RunQuilmora(row.arguments);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    if (*row.said == '\0') continue;
    const std::string log = test::ReadText(folder_ / (std::string(row.name) + ".log"));
    EXPECT_NE(log.find(row.said), std::string::npos) << log;
  }
}

TEST_F(HostRuns, TheLogShowsEveryFailureFirstAndIsWholeOrAbsent) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path gone = test::WritePart(folder_ / "Gone.CATPart", test::MakeDrilledPlate);
  const os::Path lacking = test::WriteProduct(folder_ / "Lacking.CATProduct", {{plate}, {gone}});
  std::filesystem::remove(gone);
  const std::vector<std::string> batch = {
      "host",     "import", plate, lacking, "-o", folder_ / "out", "--log", folder_ / "run.html",
      "--answer", "no"};
  const test::RunResult result = RunQuilmora(batch);
  EXPECT_EQ(result.exitCode, 3) << result.err;
  // The second file's failure is in the page itself, above the selector that shows one file.
  const std::string page = test::ReadText(folder_ / "run.html");
  const std::size_t failure = page.find("Gone.CATPart&quot; is missing");
  EXPECT_LT(failure, page.find("Select the file")) << page;
  EXPECT_LT(page.find("1 failure"), failure);

  // The log no longer fits: the run fails, announces no log, and leaves none.
  std::filesystem::remove(folder_ / "run.html");
  test::RunResult full;
  {
    const test::FullDisk disk(page.size() / 2);
    full = RunQuilmora(batch);
  }
  EXPECT_EQ(full.exitCode, 1) << full.err;
  EXPECT_NE(full.err.find("run.html could not be written"), std::string::npos) << full.err;
  EXPECT_EQ(full.err.find("The log is"), std::string::npos) << full.err;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "run.html"));
}

TEST_F(HostRuns, AProductThatCannotBeSavedWholeLeavesNothing) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path torn = test::WritePart(folder_ / "Torn.CATPart", test::MakeTornBox);
  const os::Path product = test::WriteProduct(folder_ / "Set.CATProduct", {{plate}, {torn}});
  const auto import = [&](const char* folder) {
    return RunQuilmora({"host", "import", product, "-o", folder_ / folder, "--answer", "no"});
  };
  ASSERT_EQ(import("whole").exitCode, 3);
  const std::uintmax_t part =
      std::filesystem::file_size(folder_ / "whole" / "Set" / "Plate.sldprt");

  // The empty assembly, saved first, fits; the parts do not.
  test::RunResult full;
  {
    const test::FullDisk disk(part / 2);
    full = import("full");
  }
  EXPECT_EQ(full.exitCode, 1) << full.err;
  // Nor the folder that the run made for it.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "full"));
}

// A product that --overwrite cannot put in place whole leaves the earlier one as it was: here the
// assembly's name is taken by a folder, once the parts have gone in place.
TEST_F(HostRuns, AnOverwriteThatCannotBePutInPlaceKeepsTheEarlierProduct) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path pin = test::WritePart(folder_ / "Pin.CATPart", test::MakeDrilledPlate);
  const os::Path product = test::WriteProduct(folder_ / "Set.CATProduct", {{plate}, {pin}});
  const std::vector<std::string> words = {"host",          "import",   product, "-o",
                                          folder_ / "out", "--answer", "no",    "--overwrite"};
  ASSERT_EQ(RunQuilmora(words).exitCode, 0);
  const os::Path set = folder_ / "out" / "Set";
  std::filesystem::remove(set / "Set.sldasm");
  std::filesystem::create_directories(set / "Set.sldasm" / "held");
  // The parts' drafts are renamed before the assembly's, which then fails.
  test::WriteText(set / "Plate.sldprt", "earlier plate");
  test::WriteText(set / "Pin.sldprt", "earlier pin");
  const test::RunResult again = RunQuilmora(words);
  EXPECT_EQ(again.exitCode, 1) << again.err;
  EXPECT_NE(again.err.find("Set.sldasm could not be put in place"), std::string::npos) << again.err;
  EXPECT_EQ(test::ReadText(set / "Plate.sldprt"), "earlier plate");
  EXPECT_EQ(test::ReadText(set / "Pin.sldprt"), "earlier pin");
  EXPECT_EQ(test::ListFolder(set),
            (std::vector<std::string>{"Pin.sldprt", "Plate.sldprt", "Set.sldasm"}));
}

// The export of an assembly, whose parts are files of their own: one that cannot be translated is
// a loss, and one that cannot be saved fails the run, and none of the product is kept.
TEST_F(HostRuns, AnExportedProductTellsItsLossesAndLeavesNothingWhenItCannotBeSaved) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path sheet = test::WritePart(folder_ / "Sheet.CATPart", test::MakeSheet);
  const os::Path assembly = ImportAssembly({{plate}, {sheet}});
  const auto exportTo = [&](const char* folder, const char* setting = "Sheet=1",
                            bool overwrite = false) {
    std::vector<std::string> words = {"host",
                                      "export",
                                      assembly,
                                      "-o",
                                      folder_ / folder / "Set.CATProduct",
                                      "--log",
                                      folder_ / "log.txt",
                                      "--set",
                                      setting,
                                      "--answer",
                                      "no"};
    if (overwrite) words.push_back("--overwrite");
    return RunQuilmora(words);
  };
  ASSERT_EQ(exportTo("whole").exitCode, 0);
  const test::RunResult noSheets = exportTo("solids", "Sheet=0");
  EXPECT_EQ(noSheets.exitCode, 3) << noSheets.err;
  EXPECT_NE(noSheets.err.find("1 component(s) could not be translated, and are left out."),
            std::string::npos)
      << noSheets.err;
  std::uintmax_t smallest = UINTMAX_MAX, largest = 0;
  for (const char* part : {"Plate.CATPart", "Sheet.CATPart"}) {
    const std::uintmax_t size = std::filesystem::file_size(folder_ / "whole" / part);
    smallest = std::min(smallest, size);
    largest = std::max(largest, size);
  }
  ASSERT_LT(smallest, largest);

  // One part fits, the other does not: nothing is left, and what an earlier run wrote is as it
  // was, though the run was to replace it.
  const auto contents = [&](const char* folder) {
    std::vector<std::string> all;
    for (const std::string& name : test::ListFolder(folder_ / folder))
      all.push_back(name + "\n" + test::ReadText(folder_ / folder / name));
    return all;
  };
  const std::vector<std::string> before = contents("whole");
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    test::RunResult full;
    {
      const test::FullDisk disk((smallest + largest) / 2);
      full = exportTo(overwrite ? "whole" : "full", "Sheet=1", overwrite);
    }
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_NE(full.err.find("could not be saved"), std::string::npos) << full.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "full"));
  EXPECT_EQ(contents("whole"), before);
}

// A second import or export writes the same files or none: its documents are refused, or with
// --overwrite replaced, and never numbered beside those of the first run, nor put in a numbered
// folder.
TEST_F(HostRuns, ARunMadeAgainGivesTheSameFilesOrNone) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path assembly = ImportAssembly({{plate}, {plate, {.origin = {0, 0, 20}}}});
  const os::Path part = folder_ / "host" / "Set" / "Plate.sldprt";
  const os::Path product = folder_ / "Set.CATProduct";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* made;     // One of the first run's files.
    const char* refused;  // What the second run says of the file that it names.
  } cases[] = {
      {"an exported product",
       {"export", assembly, "-o", "out/Set.CATProduct"},
       "out/Plate.CATPart",
       "Plate.CATPart exists already"},
      // An assembly stays a product.
      {"an assembly into a folder",
       {"export", assembly, "-o", "out"},
       "out/Set.CATProduct",
       "Set.CATProduct: exists already"},
      {"a batch export into a folder",
       {"export", assembly, part, "-o", "out"},
       "out/Set/Plate.CATPart",
       "Set.CATProduct exists already"},
      {"an imported product",
       {"import", product, "-o", "out"},
       "out/Set/Plate.sldprt",
       "Set.sldasm exists already"},
      {"a batch import into a folder",
       {"import", plate, product, "-o", "out"},
       "out/Plate/Plate.sldprt",
       "exists already"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const os::Path here = folder_ / "runs" / row.name;
    std::filesystem::create_directories(here);
    std::vector<std::string> words = {"host"};
    words.insert(words.end(), row.arguments.begin(), row.arguments.end());
    for (const char* word : {"--log", "log.txt", "--answer", "no"}) words.push_back(word);
    const auto run = [&](const std::vector<std::string>& arguments) {
      return RunIn(here, arguments);
    };
    ASSERT_EQ(run(words).exitCode, 0);
    const auto files = [&] {
      std::vector<std::string> all;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(here / "out"))
        all.push_back(entry.path().lexically_relative(here).native());
      std::ranges::sort(all);
      return all;
    };
    const std::vector<std::string> first = files();
    EXPECT_NE(std::ranges::find(first, row.made), first.end())
        << fmt::format("{}", fmt::join(first, " "));
    const test::RunResult again = run(words);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err.find("the run failed (code"), std::string::npos) << again.err;
    // A batch tells each document's failure in its log.
    const std::string said = again.err + test::ReadText(here / "log.txt");
    EXPECT_NE(said.find(row.refused), std::string::npos) << said;
    EXPECT_EQ(files(), first);
    words.push_back("--overwrite");
    const test::RunResult replaced = run(words);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(files(), first);
  }
}

// A log that the run names itself replaces no file, in an export as in an import, and says which
// version of the program wrote it.
TEST_F(HostRuns, AnExportNamesAFreeLogThatGivesItsVersion) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path here = folder_ / "logs";
  std::filesystem::create_directories(here);
  ASSERT_EQ(RunIn(here, {"host", "import", plate, "-o", "parts", "--answer", "no"}).exitCode, 0);
  const std::string version = test::RunQuilmora({"--version"}).out;
  ASSERT_TRUE(version.starts_with("quilmora ")) << version;
  const std::string stamp = "Version " + version.substr(9, version.find('\n') - 9);
  for (const char* output : {"out", ""}) {
    SCOPED_TRACE(output);
    std::vector<std::string> words = {"host",     "export", "parts/Plate/Plate.sldprt",
                                      "--answer", "no",     "--overwrite"};
    if (*output != '\0') words.insert(words.end(), {"-o", output});
    const os::Path folder = here / output;
    ASSERT_EQ(RunIn(here, words).exitCode, 0);
    test::WriteText(folder / "Plate.html", "the user's");
    const test::RunResult again = RunIn(here, words);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("Plate-1.html"), std::string::npos) << again.err;
    EXPECT_EQ(test::ReadText(folder / "Plate.html"), "the user's");
    const std::string log = test::ReadText(folder / "Plate-1.html");
    EXPECT_NE(log.find(stamp), std::string::npos);
    EXPECT_EQ(log.find("Build 2"), std::string::npos);
  }
  // An import's log says it too.
  ASSERT_EQ(RunIn(here, {"host", "import", plate, "-o", "again", "--log", "import.html", "--answer",
                         "no"})
                .exitCode,
            0);
  EXPECT_NE(test::ReadText(here / "import.html").find(stamp), std::string::npos);
}

// A product's parts go in place together with it: a run killed at any moment leaves the whole
// product or nothing under the final names, and no empty file.
TEST_F(HostRuns, AKilledExportLeavesTheWholeProductOrNothing) {
  constexpr int kParts = 12;
  const os::Path assembly = ImportAssembly(Plates(kParts));
  const os::Path out = folder_ / "out";
  const std::vector<std::string> words = {
      test::QuilmoraPath(),   "host",     "export", assembly, "-o",
      out / "Set.CATProduct", "--answer", "no"};
  int empty = 0;
  KillAtSeveralMoments(
      words, out, [] {},
      [&] {
        std::vector<std::string> shown;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
          const std::string name = entry.path().filename().native();
          if (name.starts_with(".")) continue;
          shown.push_back(name);
          EXPECT_GT(entry.file_size(), 0u) << name;
        }
        empty += shown.empty();
        // The log aside, which stands whether the product does or not.
        std::erase(shown, "Set.html");
        EXPECT_TRUE(shown.empty() || shown.size() == kParts + 1u) << shown.size();
      });
  EXPECT_GT(empty, 0);
}

// A product's documents go in place together once its assembly is saved: a host import killed at
// any moment leaves the whole product, the same as a run that finished, or none of it, so that the
// next run is not refused for parts of a product that is not there.
TEST_F(HostRuns, AKilledImportLeavesTheWholeProductOrNothing) {
  constexpr int kParts = 12;
  const os::Path product = test::WriteProduct(folder_ / "Set.CATProduct", Plates(kParts));
  const os::Path out = folder_ / "host";
  const std::vector<std::string> words = {
      test::QuilmoraPath(), "host", "import", product, "-o", out, "--answer", "no"};
  const os::Path set = out / "Set";
  const auto documents = [&] {
    std::map<std::string, std::string> shown;
    std::error_code absent;
    for (std::filesystem::directory_iterator entry(set, absent), end; !absent && entry != end;
         ++entry) {
      const std::string name = entry->path().filename().native();
      // What a killed run holds privately stays hidden.
      if (!name.starts_with(".") && (name.ends_with(".sldprt") || name.ends_with(".sldasm")))
        shown[name] = test::ReadText(entry->path());
    }
    return shown;
  };
  std::map<std::string, std::string> complete;
  int absent = 0;
  KillAtSeveralMoments(
      words, out,
      [&] {
        complete = documents();
        ASSERT_EQ(complete.size(), kParts + 1u);
      },
      [&] {
        const std::map<std::string, std::string> left = documents();
        absent += left.empty();
        if (!left.empty()) {
          EXPECT_EQ(left, complete);
        }
      });
  EXPECT_GT(absent, 0);
}

// A V4 model has no place for document properties: each road says so once as a note, and only a
// run whose own settings asked for them counts them lost.
TEST_F(HostRuns, AV4ExportTellsOfThePropertiesThatItCannotWrite) {
  const os::Path part = test::SourceFolder() / "examples" / "Pin.CATPart";
  ASSERT_EQ(RunQuilmora({"import", part, "-o", folder_ / "Pin.x_t"}).exitCode, 0);
  ASSERT_EQ(
      RunQuilmora({"host", "import", part, "-o", folder_ / "host", "--answer", "no"}).exitCode, 0);
  const std::string document = folder_ / "host" / "Pin" / "Pin.sldprt";
  const std::string note = "not written: a V4 model has no place for document properties";
  const struct {
    std::vector<std::string> words;
    int exitCode;
    int notes;  // How many times the note is told.
    bool lost;
  } runs[] = {
      {{"export", folder_ / "Pin.x_t", "-o", folder_ / "v4" / "a.model"}, 0, 1, false},
      {{"export", folder_ / "Pin.x_t", "-o", folder_ / "v4" / "b.exp", "--quiet"}, 0, 0, false},
      {{"host", "export", document, "-o", folder_ / "v4" / "c.model"}, 0, 1, false},
      {{"host", "export", document, "-o", folder_ / "v4" / "d.exp", "--set", "SWFileProperty=1"},
       3,
       1,
       true},
      // The V5 target writes them when asked, and says nothing of them otherwise.
      {{"host", "export", document, "-o", folder_ / "v5" / "e.CATPart"}, 0, 0, false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(run.words, " ")));
    std::vector<std::string> words = run.words;
    if (words[0] == "host") words.insert(words.end(), {"--answer", "no"});
    const test::RunResult result = RunQuilmora(words);
    EXPECT_EQ(result.exitCode, run.exitCode) << result.err;
    int told = 0;
    for (std::size_t at = 0; (at = result.err.find(note, at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, run.notes) << result.err;
    EXPECT_EQ(result.err.find("asked for with SWFileProperty=1") != std::string::npos, run.lost)
        << result.err;
  }
}

// A product's own properties, those that a user added among them, go into its host assembly, and
// an export that writes properties gives them back; one named as a standard property of V5 sets
// that, rather than standing beside it as a second.
TEST_F(HostRuns, AProductKeepsItsOwnPropertiesThroughTheHost) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path product = test::WriteProduct(
      folder_ / "Set.CATProduct", {{plate}},
      test::ProductProperties{
          .partNumber = "SET-100", .revision = "B", .added = {{"Supplier", "ACME"}}});
  const test::RunResult imported =
      RunQuilmora({"host", "import", product, "-o", folder_ / "host", "--answer", "no"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const os::Path assembly = folder_ / "host" / "Set" / "Set.sldasm";
  const nlohmann::json document = nlohmann::json::parse(test::ReadText(assembly));
  std::map<std::string, std::string> own;
  for (const auto& property : document["properties"]) own[property["name"]] = property["value"];
  EXPECT_EQ(own, (std::map<std::string, std::string>{{"PartNumber", "SET-100"},
                                                     {"Revision", "B"},
                                                     {"Source", "UnKnown"},
                                                     {"Supplier", "ACME"}}));

  const os::Path back = folder_ / "back" / "Set.CATProduct";
  const test::RunResult exported = RunQuilmora(
      {"host", "export", assembly, "-o", back, "--set", "SWFileProperty=1", "--answer", "no"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const auto info = nlohmann::json::parse(RunQuilmora({"info", back, "--json"}).out);
  EXPECT_EQ(info["properties"]["PartNumber"], "SET-100") << info.dump();
  EXPECT_EQ(info["properties"]["Revision"], "B");
  ASSERT_EQ(info["userProperties"].size(), 1u) << info.dump();
  EXPECT_EQ(info["userProperties"][0]["name"], "Supplier");
  EXPECT_EQ(info["userProperties"][0]["value"], "ACME");
}

// A component that a product reads is an input of the run, which its log never replaces.
TEST_F(HostRuns, ALogNeverReplacesAComponentThatTheRunRead) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path product = test::WriteProduct(folder_ / "Set.CATProduct", {{plate}});
  const std::string part = test::ReadText(plate);
  const test::RunResult imported = RunQuilmora(
      {"host", "import", product, "-o", folder_ / "host", "--log", plate, "--answer", "no"});
  EXPECT_EQ(imported.exitCode, 1);
  EXPECT_NE(imported.err.find("is a document that the run read"), std::string::npos)
      << imported.err;
  EXPECT_EQ(test::ReadText(plate), part);

  const os::Path component = folder_ / "host" / "Set" / "Plate.sldprt";
  const std::string document = test::ReadText(component);
  ASSERT_FALSE(document.empty());
  const test::RunResult exported =
      RunQuilmora({"host", "export", folder_ / "host" / "Set" / "Set.sldasm", "-o",
                   folder_ / "back" / "Set.CATProduct", "--log", component, "--answer", "no"});
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_NE(exported.err.find("is a document that the run read"), std::string::npos)
      << exported.err;
  EXPECT_EQ(test::ReadText(component), document);
}

// Assemblies that place each other in a ring, or one that places itself: the closing component is
// left out, as a loss that the log tells, and the rest of the tree is written.
TEST_F(HostRuns, AnAssemblyInsideItselfIsALossAndTheRestIsWritten) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path assembly = ImportAssembly({{plate}});
  const os::Path folder = assembly.parent_path();
  const nlohmann::json set = nlohmann::json::parse(test::ReadText(assembly));
  // An assembly of the plate and of the assembly `next`.
  const auto write = [&](const std::string& name, const std::string& next) {
    nlohmann::json file = set;
    nlohmann::json component = file["components"][0];
    component["name"] = next + "-1";
    component["path"] = (folder / (next + ".sldasm")).native();
    component["relative"] = next + ".sldasm";
    file["components"].push_back(component);
    test::WriteText(folder / (name + ".sldasm"), file.dump());
  };
  write("a0", "a1");
  write("a1", "a2");
  write("a2", "a0");
  write("self", "self");
  for (const char* top : {"a0", "self"}) {
    SCOPED_TRACE(top);
    const os::Path out = folder_ / top;
    const os::Path log = folder_ / (std::string(top) + ".txt");
    const test::RunResult run =
        RunQuilmora({"host", "export", folder / (std::string(top) + ".sldasm"), "-o",
                     out / (std::string(top) + ".CATProduct"), "--log", log, "--log-format", "text",
                     "--answer", "no"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(test::ReadText(log).find("inside itself, and is left out"), std::string::npos)
        << test::ReadText(log);
    const std::vector<std::string> written = test::ListFolder(out);
    EXPECT_NE(std::ranges::find(written, "Plate.CATPart"), written.end());
    EXPECT_NE(std::ranges::find(written, std::string(top) + ".CATProduct"), written.end());
  }
}

// Levels that each place the next twice hold 2^levels parts, and a chain of levels places each
// level under every one above it. The walk translates each distinct document once, and the
// products cost in proportion to their files; when each level walked all below it, 14 shared
// levels did not end in two minutes. The chain, with the plate at every level, goes past the
// host's 200 levels, whose depths are left out as a loss.
TEST_F(HostRuns, AnAssemblyCostsItsDistinctDocumentsNotItsInstances) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path assembly = ImportAssembly({{plate}});
  const nlohmann::json set = nlohmann::json::parse(test::ReadText(assembly));
  struct Case {
    const char* name;
    int levels, copies;
    bool plateAtEachLevel;
    int exitCode;
    std::chrono::duration<double> mostCpu;
  };
#ifdef __SANITIZE_ADDRESS__
  constexpr double slower = 4;
#else
  constexpr double slower = 1;
#endif
  // Each takes a tenth of its time or less, and under half of this memory.
  constexpr long kMostKilobytes = 500'000;
  for (const Case& shape : {Case{"shared", 14, 2, false, 0, std::chrono::seconds(3)},
                            Case{"chain", 250, 1, true, 3, std::chrono::seconds(4)}}) {
    SCOPED_TRACE(shape.name);
    const os::Path folder = folder_ / shape.name;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(assembly.parent_path() / "Plate.sldprt", folder / "Plate.sldprt");
    for (int level = 0; level < shape.levels; ++level) {
      nlohmann::json file = set;
      const nlohmann::json component = file["components"][0];
      file["components"] = nlohmann::json::array();
      const auto place = [&](const std::string& next, int copy) {
        nlohmann::json placed = component;
        placed["name"] = fmt::format("{}-{}", os::Path(next).stem().string(), copy + 1);
        placed["path"] = (folder / next).native();
        placed["relative"] = next;
        placed["transform"][11] = 0.2 * copy;
        file["components"].push_back(placed);
      };
      const bool last = level + 1 == shape.levels;
      if (shape.plateAtEachLevel && !last) place("Plate.sldprt", shape.copies);
      for (int copy = 0; copy < shape.copies; ++copy)
        place(last ? "Plate.sldprt" : fmt::format("a{}.sldasm", level + 1), copy);
      test::WriteText(folder / fmt::format("a{}.sldasm", level), file.dump());
    }
    const os::Path out = folder / "out";
    std::chrono::duration<double> cpu{};
    long peak = 0;
    const int exit = test::WaitAtMost(
        test::StartQuietly({test::QuilmoraPath(), "host", "export", folder / "a0.sldasm", "-o",
                            out / "a0.CATProduct", "--answer", "no"}),
        std::chrono::duration_cast<std::chrono::nanoseconds>(3 * slower * shape.mostCpu), &cpu,
        &peak);
    EXPECT_EQ(exit, shape.exitCode);
    EXPECT_LT(cpu, slower * shape.mostCpu);
    EXPECT_LT(peak, kMostKilobytes * static_cast<long>(slower));
    if (!shape.plateAtEachLevel) {
      const std::vector<std::string> written = test::ListFolder(out);
      EXPECT_EQ(std::ranges::count_if(
                    written,
                    [](const std::string& name) { return name.find(".CAT") != std::string::npos; }),
                shape.levels + 1)
          << fmt::format("{}", written);
    }
  }
}

TEST(HostCommand, SettingsAreCheckedAndListed) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* said;  // On standard output for help, else on standard error.
  } cases[] = {
      {{"import", "--help"}, 0, "Process Hidden      1 also takes what is hidden"},
      {{"export", "--help"}, 0, "Wireframe           1 writes curves"},
      {{"import", "a.CATPart", "--set", "Solids=0"}, 2, "there is no setting Solids"},
      {{"export", "a.SLDPRT", "--set", "Wires=0"}, 2, "there is no setting Wires"},
      {{"import", "a.CATPart", "--set", "Solid"}, 2, "write it as KEY=VALUE"},
      {{"import", "a.CATPart", "--set", "=1"}, 2, "write it as KEY=VALUE"},
  };
  for (auto row : cases) {
    row.arguments.insert(row.arguments.begin(), "host");
    const test::RunResult result = RunQuilmora(row.arguments);
    SCOPED_TRACE(row.arguments[1] + " " + row.arguments.back());
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    EXPECT_NE((row.exitCode == 0 ? result.out : result.err).find(row.said), std::string::npos)
        << result.out << result.err;
  }
}

TEST_F(HostRuns, APlainListOfPathsIsToldWhatAListHolds) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  for (const char* name : {"plain.c2w", "plain.w2c"}) {
    SCOPED_TRACE(name);
    test::WriteText(folder_ / name, plate.native() + "\n");
    const test::RunResult result =
        RunQuilmora({"host", name[6] == 'c' ? "import" : "export", folder_ / name, "-o",
                     folder_ / "out", "--answer", "no"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("[File Count] section with Count=N"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("The log is"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
  }
}

// An input of a list that does not exist is named, as one of the command line is.
TEST_F(HostRuns, AListNamesTheInputsThatItSkips) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path part = ImportAssembly({{plate}}).parent_path() / "Plate.sldprt";
  for (const auto& [command, input, absent] :
       {std::tuple{"import", plate, folder_ / "Absent.CATPart"},
        std::tuple{"export", part, folder_ / "Absent.sldprt"}}) {
    SCOPED_TRACE(command);
    const os::Path list = folder_ / (std::string(command) + (*command == 'i' ? ".c2w" : ".w2c"));
    test::WriteText(list, fmt::format("[File Count]\nCount=2\n[Input File List]\nFile1={}\n"
                                      "File2={}\n",
                                      input.native(), absent.native()));
    const test::RunResult run =
        RunQuilmora({"host", command, list, "-o", folder_ / "lists" / command, "--answer", "no"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("are skipped.\n  " + absent.native()), std::string::npos) << run.err;
  }
}

// `quilmora host` and `quilmora import`/`export` name, refuse and make their outputs alike.
TEST_F(HostRuns, FollowTheConventionsOfTheTranslatorCommands) {
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path wires = test::WritePart(folder_ / "Wires.CATPart", test::MakeWireframe);
  ASSERT_EQ(RunQuilmora({"host", "import", plate, "-o", folder_ / "parts"}).exitCode, 0);
  const os::Path document = folder_ / "parts" / "Plate" / "Plate.sldprt";
  ASSERT_EQ(RunQuilmora({"import", plate, "-o", folder_ / "Plate.x_t"}).exitCode, 0);
  const os::Path transmit = folder_ / "Plate.x_t";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* written;  // In the run's own folder; empty for nothing.
  } cases[] = {
      {"a wrong extension", {"export", transmit, "-o", "p.step"}, 2, ""},
      {"a wrong extension to the host", {"host", "export", document, "-o", "p.step"}, 2, ""},
      {"a missing folder", {"import", plate, "-o", "new/Plate.x_t"}, 0, "new/Plate.x_t"},
      {"a missing folder for the host",
       {"host", "export", document, "-o", "new/Plate.CATPart"},
       0,
       "new/Plate.CATPart"},
      {"a new folder", {"import", plate, "-o", "new"}, 0, "new/Plate.x_t"},
      {"a new folder for the host",
       {"host", "import", plate, "-o", "new"},
       0,
       "new/Plate/Plate.sldprt"},
      {"the current folder", {"import", plate}, 0, "Plate.x_t"},
      {"the current folder for the host", {"host", "import", plate}, 0, "Plate/Plate.sldprt"},
      {"the current folder for a host export", {"host", "export", document}, 0, "Plate.CATPart"},
      {"curves not asked for", {"import", wires}, 1, ""},
      {"curves not asked for by the host", {"host", "import", wires}, 1, ""},
      {"curves asked for", {"import", "--curves", wires}, 0, "Wires.x_t"},
      {"curves asked for by the host",
       {"host", "import", "--curves", wires},
       0,
       "Wires/Wires.sldprt"},
  };
  int number = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const os::Path here = folder_ / "runs" / std::to_string(++number);
    std::filesystem::create_directories(here);
    std::vector<std::string> arguments = row.arguments;
    if (arguments[0] == "host") arguments.insert(arguments.end(), {"--answer", "no"});
    const test::RunResult result = RunIn(here, arguments);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(here))
      if (entry.is_regular_file() && entry.path().extension() != ".html")
        made.push_back(entry.path().lexically_relative(here).native());
    EXPECT_EQ(made,
              *row.written ? std::vector<std::string>{row.written} : std::vector<std::string>{});
  }
}

// A missing input is named, and no run points at a log that it never wrote.
TEST_F(HostRuns, AMissingInputIsNamedAndNoUnwrittenLogIsPointedAt) {
  for (const std::string command : {"import", "export"}) {
    SCOPED_TRACE(command);
    const os::Path missing = folder_ / (command == "import" ? "Absent.CATPart" : "Absent.sldprt");
    const test::RunResult run =
        RunQuilmora({"host", command, missing, "-o", folder_ / "out", "--answer", "no"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(missing.native() + ": does not exist"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("the log says"), std::string::npos) << run.err;
  }
}

// A damaged document ends the run before it comes to the log that the user named.
TEST_F(HostRuns, ADocumentThatCannotBeReadLeavesNoFolderAndPointsAtNoUnwrittenLog) {
  // Beside the fixture's folder, whose V5 files must all keep the rules.
  const os::TemporaryFolder damaged;
  const os::Path part = damaged / "Plate.CATPart";
  std::filesystem::copy_file(test::WritePart(folder_ / "Plate.CATPart", test::MakeDrilledPlate),
                             part);
  std::filesystem::resize_file(part, 3000);
  const os::Path log = folder_ / "run.html";
  const test::RunResult run = RunQuilmora(
      {"host", "import", part, "-o", folder_ / "parts", "--answer", "no", "--log", log});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(std::filesystem::exists(log), run.err.find("The log is") != std::string::npos)
      << run.err;
  if (!std::filesystem::exists(log)) {
    EXPECT_EQ(run.err.find("the log says"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "parts")) << run.err;

  // An older file of the log's name is not this run's log.
  const os::Path older = folder_ / "older.html";
  test::WriteText(older, "an earlier run's log");
  std::filesystem::last_write_time(
      older, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  const test::RunResult again = RunQuilmora(
      {"host", "import", part, "-o", folder_ / "parts", "--answer", "no", "--log", older});
  EXPECT_EQ(again.exitCode, 1);
  if (test::ReadText(older) == "an earlier run's log") {
    EXPECT_EQ(again.err.find("The log is"), std::string::npos) << again.err;
    EXPECT_EQ(again.err.find("the log says"), std::string::npos) << again.err;
  }
}

TEST(HostCommand, TheWindowNeedsADisplay) {
  if (std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM")) GTEST_SKIP();
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display ? display : "";
  unsetenv("DISPLAY");
  const test::RunResult result = RunQuilmora({"host", "window"});
  if (display) setenv("DISPLAY", kept.c_str(), 1);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quilmora
