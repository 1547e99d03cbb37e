// interrupts_test.cpp: SIGINT and SIGTERM stop a run between documents, and leave each output
// whole or absent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "shapes.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_rules.h"
#include "translation/kernel_session.h"

namespace quilmora {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// Runs the command, sends `signal` after `delay`, and returns how the process ended.
int RunAndSignal(std::vector<std::string> words, int signal, nanoseconds delay) {
  words.insert(words.begin(), test::QuilmoraPath());
  const pid_t child = test::StartQuietly(std::move(words));
  std::this_thread::sleep_for(delay);
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// As RunAndSignal, with the run's standard error kept in `err`.
int RunAndSignalKeepingErrors(const std::vector<std::string>& words, int signal, nanoseconds delay,
                              const os::Path& err) {
  std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>" + err.native(),
                                    test::QuilmoraPath()};
  shell.insert(shell.end(), words.begin(), words.end());
  const pid_t child = test::StartQuietly(shell);
  std::this_thread::sleep_for(delay);
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The last line of a text.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Runs the command and sends `signal` once a first output with `extension` stands in `out` (or
// after `most`), so that the run is stopped midway however loaded the machine is.
int RunAndSignalAfterFirstOutput(std::vector<std::string> words, int signal, const os::Path& out,
                                 std::string_view extension, nanoseconds most) {
  words.insert(words.begin(), test::QuilmoraPath());
  const pid_t child = test::StartQuietly(std::move(words));
  const auto written = [&] {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(out, error), end; !error && entry != end;
         entry.increment(error))
      if (entry->path().extension() == extension) return true;
    return false;
  };
  for (const auto until = steady_clock::now() + most; !written() && steady_clock::now() < until;)
    std::this_thread::sleep_for(milliseconds(1));
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The files and folders of ours below `folder`: drafts, reservations, private folders.
std::vector<std::string> OwnFilesIn(const os::Path& folder) {
  std::vector<std::string> own;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    if (entry->path().filename().native().starts_with(".quilmora-"))
      own.push_back(entry->path().lexically_relative(folder));
  return own;
}

// The faster of two whole runs of the command, since the first may wait for the disk; `clear`
// readies the folders before each.
nanoseconds WholeRunTime(const std::vector<std::string>& words,
                         const std::function<void()>& clear) {
  nanoseconds whole = hours(1);
  for (int run = 0; run < 2; ++run) {
    clear();
    const auto start = steady_clock::now();
    EXPECT_EQ(RunAndSignal(words, 0, {}), 0);  // Signal 0 only asks whether it lives.
    whole = std::min<nanoseconds>(whole, steady_clock::now() - start);
  }
  return whole;
}

// An assembly of `count` cylinders 30 apart along x, the i-th of radius 1 + `growth` * i, each
// named Pin0, Pin1, ... when `named`, saved as `file`.
void SaveCylinders(const os::Path& file, int count, double growth, bool named) {
  translation::KernelSession session;
  ASSERT_TRUE(session.StartKernelSession());
  std::vector<examples::Placed> cylinders;
  for (int i = 0; i < count; ++i) {
    PK_BODY_t cylinder = examples::Cylinder(1 + growth * i, 10);
    if (named) cylinder = examples::Named(cylinder, fmt::format("Pin{}", i));
    cylinders.push_back({cylinder, {.origin = {30.0 * i, 0, 0}}});
  }
  fs::create_directories(file.parent_path());
  examples::Save(examples::Assembly(cylinders), file);
}

class Interrupts : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    fs::create_directories(folder_ / "tmp");
    constexpr int kInputs = 24;
    for (int i = 0; i < kInputs; ++i) {
      const os::Path input = folder_ / fmt::format("part{}.CATPart", i);
      fs::copy_file(test::SourceFolder() / "examples" / "bracket.CATPart", input);
      inputs_.push_back(input);
    }
  }
  void TearDown() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) unsetenv(name);
  }

  // Signals the run once its first output stands, and checks that it stopped early with 128 + the
  // signal. The outputs it names are returned.
  std::vector<os::Path> Interrupt(std::vector<std::string> words, const os::Path& out, int signal,
                                  std::string_view extension) {
    words.insert(words.end(), inputs_.begin(), inputs_.end());
    const auto clear = [&] {
      fs::remove_all(out);
      fs::create_directories(out);
      fs::remove_all(folder_ / "data");
    };
    const nanoseconds whole = WholeRunTime(words, clear);
    clear();
    EXPECT_EQ(RunAndSignalAfterFirstOutput(words, signal, out, extension, whole), 128 + signal);
    std::vector<os::Path> outputs;
    for (const auto& entry : fs::recursive_directory_iterator(out))
      if (entry.is_regular_file()) outputs.push_back(entry.path());
    EXPECT_LT(outputs.size(), inputs_.size()) << "the run did not stop early";
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "private folders were left behind";
    return outputs;
  }

  os::TemporaryFolder folder_;
  std::vector<os::Path> inputs_;
};

TEST_F(Interrupts, AnImportStopsBetweenDocumentsAndLeavesThemWhole) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const os::Path out = folder_ / "out";
    for (const os::Path& output : Interrupt({"import", "-o", out}, out, signal, ".x_t")) {
      EXPECT_EQ(output.extension(), ".x_t") << output;
      EXPECT_EQ(test::RunQuilmora({"info", output}).exitCode, 0) << output;
    }
  }
}

TEST_F(Interrupts, AHostBatchStopsBetweenDocuments) {
  const os::Path out = folder_ / "host";
  for (const os::Path& output :
       Interrupt({"host", "import", "-o", out, "--answer", "no"}, out, SIGTERM, ".sldprt"))
    EXPECT_EQ(output.extension(), ".sldprt") << output;
}

// Signals the run at several moments, and checks that it leaves in `out` either nothing or
// `whole` files, which `check` then reads. A run that had finished its work when the signal came
// exits 0 or 143 with its whole output; at least one must have been stopped midway, with 143 and
// nothing left.
void SignalAtSeveralMoments(const std::vector<std::string>& words, const os::Path& out,
                            std::size_t whole, const std::function<void()>& check) {
  SCOPED_TRACE(fmt::format("{} {}", words[0], words[1]));
  const nanoseconds time = WholeRunTime(words, [&] {
    fs::remove_all(out);
    fs::create_directories(out);
  });
  int stopped = 0;
  for (const int eighths : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(eighths);
    fs::remove_all(out);
    fs::create_directories(out);
    const int exit = RunAndSignal(words, SIGTERM, time * eighths / 8);
    // A run ended by the second's limit removes its drafts and reservations too.
    EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
    std::size_t left = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) left += entry.is_regular_file();
    stopped += exit == 128 + SIGTERM && left == 0;
    // Signalled before it watched for signals, it had begun nothing.
    if ((exit == 128 + SIGTERM || exit == -SIGTERM) && left == 0) continue;
    EXPECT_TRUE(exit == 0 || exit == 128 + SIGTERM) << exit;
    EXPECT_EQ(left, whole);
    check();
  }
  EXPECT_GT(stopped, 0);
}

TEST_F(Interrupts, AProductStopsWholeOrLeavesNothing) {
  constexpr int kParts = 30;
  ASSERT_NO_FATAL_FAILURE(SaveCylinders(folder_ / "pins.x_t", kParts, 0.1, true));
  const os::Path product = folder_ / "product" / "pins.CATProduct";
  SignalAtSeveralMoments(
      {"export", folder_ / "pins.x_t", "-o", product}, product.parent_path(), kParts + 1, [&] {
        EXPECT_EQ(test::RunQuilmora({"import", product, "-o", folder_ / "again.x_t", "--overwrite"})
                      .exitCode,
                  0);
      });

  // The same product through the host, whose run is one document of many files.
  fs::remove_all(product.parent_path());
  fs::create_directories(product.parent_path());
  ASSERT_EQ(test::RunQuilmora({"export", folder_ / "pins.x_t", "-o", product}).exitCode, 0);
  // Only the whole runs: a signalled one may stop between documents.
  test::ExpectRealFileRulesInFolder(product.parent_path());
  const os::Path host = folder_ / "host";
  SignalAtSeveralMoments({"host", "import", product, "-o", host, "--answer", "no"}, host,
                         kParts + 1, [] {});

  // And back out of the host, whose export writes the parts first and the product last.
  fs::remove_all(host);
  ASSERT_EQ(test::RunQuilmora({"host", "import", product, "-o", host, "--answer", "no"}).exitCode,
            0);
  const os::Path assembly = host / "pins" / "pins.sldasm";
  ASSERT_TRUE(fs::exists(assembly));
  const os::Path back = folder_ / "back" / "pins.CATProduct";
  SignalAtSeveralMoments(
      {"host", "export", assembly, "-o", back, "--log", folder_ / "back.html", "--answer", "no"},
      back.parent_path(), kParts + 1, [&] {
        EXPECT_EQ(test::RunQuilmora({"import", back, "-o", folder_ / "again.x_t", "--overwrite"})
                      .exitCode,
                  0);
      });
}

// A product's parts wait under private names until the product is whole, so that a run killed at
// any moment leaves under final names the whole product or nothing.
TEST_F(Interrupts, AKilledProductExportLeavesNoProductWithoutItsParts) {
  constexpr int kParts = 30;
  ASSERT_NO_FATAL_FAILURE(SaveCylinders(folder_ / "pins.x_t", kParts, 0.1, true));
  const os::Path out = folder_ / "out";
  const std::vector<std::string> words = {"export", folder_ / "pins.x_t", "-o",
                                          out / "pins.CATProduct"};
  fs::create_directories(out);
  const auto start = steady_clock::now();
  ASSERT_EQ(RunAndSignal(words, 0, {}), 0);
  const nanoseconds whole = steady_clock::now() - start;
  int empty = 0;
  for (const int eighths : {1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(eighths);
    fs::remove_all(out);
    fs::create_directories(out);
    RunAndSignal(words, SIGKILL, whole * eighths / 8);
    std::vector<std::string> shown;
    for (const std::string& name : test::ListFolder(out))
      if (!name.starts_with(".")) shown.push_back(name);
    empty += shown.empty();
    // They are put in place together, in much less time than a kill point is apart.
    EXPECT_TRUE(shown.empty() || shown.size() == kParts + 1u) << shown.size();
  }
  EXPECT_GT(empty, 0);
}

// A part of many solids is one document, which a writer stopped midway would leave with some of
// them: it is either whole or absent, and the last line counts it as not finished.
TEST_F(Interrupts, AStoppedPartIsWholeOrAbsentAndNotCounted) {
  constexpr int kSolids = 60;
  ASSERT_NO_FATAL_FAILURE(SaveCylinders(folder_ / "in" / "many.x_t", kSolids, 0.05, false));
  const os::Path out = folder_ / "out";
  const os::Path err = folder_ / "err.txt";
  // Named as a part, since an assembly exported into a folder stays a product.
  const std::vector<std::string> words = {"export", folder_ / "in" / "many.x_t", "-o",
                                          out / "many.CATPart"};
  SignalAtSeveralMoments(words, out, 1, [&] {
    const test::RunResult info = test::RunQuilmora({"info", out / "many.CATPart"});
    int solids = 0;
    for (std::size_t at = 0; (at = info.out.find("\n  solid ", at)) != std::string::npos; ++at)
      ++solids;
    EXPECT_EQ(solids, kSolids) << info.out;
  });
  // The same, with the last line read: a document cut short is not finished.
  int stopped = 0;
  for (const int eighths : {2, 4}) {
    fs::remove_all(out);
    fs::create_directories(out);
    const auto start = steady_clock::now();
    ASSERT_EQ(test::RunQuilmora(words).exitCode, 0);
    const nanoseconds whole = steady_clock::now() - start;
    fs::remove_all(out);
    if (RunAndSignalKeepingErrors(words, SIGTERM, whole * eighths / 8, err) != 128 + SIGTERM)
      continue;
    const std::string text = test::ReadText(err);
    if (fs::exists(out / "many.CATPart")) continue;
    ++stopped;
    EXPECT_NE(text.find("0 of 1 inputs translated, 1 not finished"), std::string::npos) << text;
  }
  EXPECT_GT(stopped, 0);
}

// A product that was put in place whole as the signal came is finished: the last line counts it,
// through the command and through the host alike.
TEST_F(Interrupts, AProductPutInPlaceAsTheSignalCameIsCounted) {
  constexpr int kParts = 30;
  ASSERT_NO_FATAL_FAILURE(SaveCylinders(folder_ / "pins.x_t", kParts, 0.1, true));
  const os::Path product = folder_ / "product" / "pins.CATProduct";
  ASSERT_EQ(test::RunQuilmora({"export", folder_ / "pins.x_t", "-o", product}).exitCode, 0);
  const os::Path host = folder_ / "host";
  ASSERT_EQ(test::RunQuilmora({"host", "import", product, "-o", host, "--answer", "no"}).exitCode,
            0);
  const os::Path back = folder_ / "back" / "pins.CATProduct";
  const struct {
    std::vector<std::string> words;
    const char *finished, *not_finished;
  } roads[] = {
      {{"export", folder_ / "pins.x_t", "-o", back},
       "1 of 1 inputs translated",
       "0 of 1 inputs translated, 1 not finished"},
      {{"host", "export", host / "pins" / "pins.sldasm", "-o", back, "--answer", "no"},
       "1 of 1 documents were translated",
       "0 of 1 documents were translated"},
  };
  const os::Path err = folder_ / "err.txt";
  for (const auto& road : roads) {
    SCOPED_TRACE(road.words[0]);
    const nanoseconds whole = WholeRunTime(road.words, [&] { fs::remove_all(back.parent_path()); });
    // Late moments, about the end of the work, when the product goes in place.
    for (const int sixteenths : {12, 14, 15, 16, 17, 18, 20}) {
      SCOPED_TRACE(sixteenths);
      fs::remove_all(back.parent_path());
      if (RunAndSignalKeepingErrors(road.words, SIGTERM, whole * sixteenths / 16, err) !=
          128 + SIGTERM)
        continue;
      EXPECT_EQ(LastLine(test::ReadText(err)),
                fs::exists(back) ? road.finished : road.not_finished);
    }
  }
}

// The mesher of a large plate does not ask whether it should stop, so the second's limit ends the
// run, with its last line; the exit, which gives back all that the plate took, must fit in that
// second too.
TEST_F(Interrupts, ARunThatDoesNotStopItselfStillEndsWithinASecond) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a timing of the release build: the sanitizer's exit alone takes longer";
#endif
  {
    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    constexpr int kPerRow = 96;  // Its mesh outlasts the signal even on a quiet machine.
    std::vector<examples::Hole> holes;
    for (int i = 0; i < kPerRow * kPerRow; ++i)
      holes.push_back({{10.0 * (i % kPerRow + 1), 10.0 * (i / kPerRow + 1)}, 3});
    const double side = 10.0 * (kPerRow + 1);
    examples::Save(examples::Prism({{{0, 0}}, {{side, 0}}, {{side, side}}, {{0, side}}}, 5, holes),
                   folder_ / "plate.x_t");
  }
  const os::Path out = folder_ / "out";
  ASSERT_EQ(test::RunQuilmora({"export", folder_ / "plate.x_t", "-o", folder_ / "plate.CATPart"})
                .exitCode,
            0);
  ASSERT_EQ(
      test::RunQuilmora({"host", "import", folder_ / "plate.CATPart", inputs_[0], "-o",
                         folder_ / "host", "--answer", "no", "--log", folder_ / "import.html"})
          .exitCode,
      0);
  const struct {
    std::vector<std::string> words;
    const char* lastLine;
  } roads[] = {
      {{"export", folder_ / "plate.x_t", "-o", out}, "0 of 1 inputs translated, 1 not finished"},
      // Side by side: the worker that meshes the plate stops by its own limit, within its parent's.
      {{"export", test::SourceFolder() / "examples" / "bracket.x_t", folder_ / "plate.x_t", "-o",
        out, "--jobs", "2"},
       "1 of 2 inputs translated, 1 not finished"},
      {{"host", "export", folder_ / "host" / "plate" / "plate.sldprt", "-o", out, "--log",
        folder_ / "export.html", "--answer", "no"},
       "0 of 1 documents were translated"},
      // A batch, whose first document is in place before the plate's mesh begins.
      {{"host", "export", folder_ / "host" / "part0" / "part0.sldprt",
        folder_ / "host" / "plate" / "plate.sldprt", "-o", out, "--log", folder_ / "export.html",
        "--answer", "no"},
       "1 of 2 documents were translated"},
  };
  const os::Path err = folder_ / "err.txt";
  for (const auto& road : roads) {
    SCOPED_TRACE(road.lastLine);
    fs::remove_all(out);
    // Well into the mesh, which a whole run spends most of its seconds on.
    constexpr auto kIntoTheMesh = milliseconds(1500);
    const auto start = steady_clock::now();
    const int exit = RunAndSignalKeepingErrors(road.words, SIGTERM, kIntoTheMesh, err);
    const duration<double> stop = steady_clock::now() - start - kIntoTheMesh;
    EXPECT_EQ(exit, 128 + SIGTERM);
    EXPECT_LT(stop.count(), 1.0);
    EXPECT_EQ(LastLine(test::ReadText(err)), road.lastLine);
    EXPECT_FALSE(fs::exists(out / "plate.CATPart"));
    EXPECT_FALSE(fs::exists(out / "plate" / "plate.CATPart"));
    // Nor its reservation, nor the folder that it made for the plate.
    EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(out / "plate"));
  }
}

// A folder export whose run is stopped at any moment, by one signal or by two in a row, leaves
// nothing of ours and no folder that it made; one killed leaves its drafts and reservations to the
// next run into the folder, which removes them, and a file size limit fails the run as a full disk.
// A reader that goes away before the first output's name, as `| head -c0` does, stops the run as
// a signal would: whole outputs, none of our files, and 128 + SIGPIPE, with one worker or several.
TEST_F(Interrupts, ARunWhoseReaderIsGoneStopsAndLeavesNothingOfOurs) {
  for (const std::string jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const os::Path out = folder_ / ("out" + jobs);
    std::vector<std::string> words = {test::QuilmoraPath(), "import", "--jobs", jobs, "-o", out};
    words.insert(words.end(), inputs_.begin(), inputs_.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // As a shell starts it: the test's own runner may block or ignore the signal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    close(ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGPIPE) << status;
    EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
    for (const auto& entry : fs::directory_iterator(out))
      EXPECT_EQ(test::RunQuilmora({"info", entry.path()}).exitCode, 0) << entry.path();
  }
}

TEST_F(Interrupts, NoRunLeavesItsOwnFilesBehind) {
  constexpr int kParts = 30;
  ASSERT_NO_FATAL_FAILURE(SaveCylinders(folder_ / "in" / "deep" / "pins.x_t", kParts, 0.1, true));
  for (int i = 0; i < 3; ++i)
    fs::copy_file(folder_ / "in" / "deep" / "pins.x_t",
                  folder_ / "in" / "deep" / fmt::format("pins{}.x_t", i));
  const os::Path out = folder_ / "out";
  const std::vector<std::string> words = {"export", folder_ / "in", "--recursive", "-o", out};
  const nanoseconds whole = WholeRunTime(words, [&] { fs::remove_all(out); });
  const auto signalTwice = [&](nanoseconds delay) {
    const pid_t child = test::StartQuietly(
        {test::QuilmoraPath(), "export", folder_ / "in", "--recursive", "-o", out});
    std::this_thread::sleep_for(delay);
    kill(child, SIGINT);
    std::this_thread::sleep_for(milliseconds(20));
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  };
  // A run that had finished its work when the signal came exits 0; at least some are stopped.
  int stopped = 0;
  const auto expectStoppedOrDone = [&](int exit, int signal) {
    EXPECT_TRUE(exit == 0 || exit == 128 + signal) << exit;
    stopped += exit == 128 + signal;
  };
  for (const int eighths : {1, 3, 5, 7}) {
    SCOPED_TRACE(eighths);
    for (const int signal : {SIGINT, SIGTERM}) {
      fs::remove_all(out);
      expectStoppedOrDone(RunAndSignal(words, signal, whole * eighths / 8), signal);
      EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
    }
    fs::remove_all(out);
    expectStoppedOrDone(signalTwice(whole * eighths / 8), SIGINT);
    EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
    // What a stopped run made and left empty goes too.
    EXPECT_TRUE(!fs::exists(out / "deep") || !fs::is_empty(out / "deep"));
  }
  EXPECT_GT(stopped, 2) << "too few runs were stopped midway";

  int killed = 0;
  for (const int eighths : {2, 4, 6}) {
    fs::remove_all(out);
    RunAndSignal(words, SIGKILL, whole * eighths / 8);
    // Its workers die of their parent's death a moment after it, and may still take a name
    // until then: only then is the whole run dead.
    std::this_thread::sleep_for(milliseconds(500));
    killed += !OwnFilesIn(out).empty();
    // Into the same folder, by another road: the dead run's files go, reservations included.
    ASSERT_EQ(test::RunQuilmora({"import", inputs_[0], "-o", out / "deep"}).exitCode, 0);
    EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
  }
  EXPECT_GT(killed, 0) << "no kill left anything to remove";

  // A run refused before it writes removes them as well.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const os::Path draft = out / "deep" / fmt::format(".quilmora-{}-AbCdEf", dead);
  test::WriteText(draft, "");
  test::WriteText(out / "deep" / os::Path(inputs_[0]).filename().replace_extension(".x_t"), "");
  EXPECT_EQ(test::RunQuilmora({"import", inputs_[0], "-o", out / "deep"}).exitCode, 1);
  EXPECT_FALSE(fs::exists(draft));

  // Under a file size limit, a batch's workers and a run of one input alike: the signal that
  // the limit sends must not end the run before it removes what it began.
  const os::Path one = folder_ / "in" / "deep" / "pins.x_t";
  for (const std::vector<std::string>& limited :
       {std::vector<std::string>{"export", folder_ / "in", "--recursive", "-q", "-o", out},
        std::vector<std::string>{"export", one, "-q", "-o", out / "pins.CATProduct"}}) {
    SCOPED_TRACE(limited[1]);
    fs::remove_all(out);
    fs::create_directories(out);
    // Made before the fork: a child of a threaded process may not allocate.
    std::vector<const char*> argv = {"quilmora"};
    for (const std::string& word : limited) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const rlimit limit{.rlim_cur = 16 * 1024, .rlim_max = 16 * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      execv(test::QuilmoraPath().c_str(), const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(OwnFilesIn(out), std::vector<std::string>());
    // Nor a folder that it made for its outputs.
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(out)) written.push_back(entry.path());
    EXPECT_EQ(written, std::vector<std::string>());
  }
}

}  // namespace
}  // namespace quilmora
