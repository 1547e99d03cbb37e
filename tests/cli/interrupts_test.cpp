// interrupts_test.cpp: SIGINT and SIGTERM stop a run between documents, and leave each output
// whole or absent.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "support/corpus.h"
#include "support/files.h"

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

  // Signals the run a third of the way through, and checks that it stopped early with 128 + the
  // signal. The outputs it names are returned.
  std::vector<os::Path> Interrupt(std::vector<std::string> words, const os::Path& out, int signal) {
    words.insert(words.end(), inputs_.begin(), inputs_.end());
    const auto clear = [&] {
      fs::remove_all(out);
      fs::create_directories(out);
      fs::remove_all(folder_ / "data");
    };
    // The faster of two whole runs, since the first may wait for the disk.
    nanoseconds whole = hours(1);
    for (int run = 0; run < 2; ++run) {
      clear();
      const auto start = steady_clock::now();
      EXPECT_EQ(RunAndSignal(words, 0, {}), 0);  // Signal 0 only asks whether it lives.
      whole = std::min<nanoseconds>(whole, steady_clock::now() - start);
    }
    clear();
    EXPECT_EQ(RunAndSignal(words, signal, whole / 3), 128 + signal);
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
    for (const os::Path& output : Interrupt({"import", "-o", out}, out, signal)) {
      EXPECT_EQ(output.extension(), ".x_t") << output;
      EXPECT_EQ(test::RunQuilmora({"info", output}).exitCode, 0) << output;
    }
  }
}

TEST_F(Interrupts, AHostBatchStopsBetweenDocuments) {
  const os::Path out = folder_ / "host";
  for (const os::Path& output :
       Interrupt({"host", "import", "-o", out, "--answer", "no"}, out, SIGTERM))
    EXPECT_EQ(output.extension(), ".sldprt") << output;
}

}  // namespace
}  // namespace quilmora
