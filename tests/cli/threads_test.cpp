// threads_test.cpp: a run takes no more threads than the CPUs that it is given, or than
// QUILMORA_THREADS allows: one alone starts none.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

// The threads that each program of a run started, by its name, counted by the preloaded module.
std::map<std::string, int> ThreadsStarted(const std::vector<std::string>& arguments,
                                          const char* threads, bool onOneCpu) {
  const os::TemporaryFolder folder;
  const os::Path counted = folder / "threads";
  const os::Path module = os::ModuleFolder() / "count_threads.so";
  setenv("QUILMORA_TEST_THREADS", counted.c_str(), 1);
  setenv("LD_PRELOAD", module.c_str(), 1);
  if (threads) setenv("QUILMORA_THREADS", threads, 1);
  cpu_set_t all, one;
  sched_getaffinity(0, sizeof all, &all);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  // The run inherits this thread's mask.
  if (onOneCpu) sched_setaffinity(0, sizeof one, &one);
  const test::RunResult run = test::RunQuilmora(arguments);
  if (onOneCpu) sched_setaffinity(0, sizeof all, &all);
  unsetenv("QUILMORA_THREADS");
  unsetenv("LD_PRELOAD");
  unsetenv("QUILMORA_TEST_THREADS");
  EXPECT_NE(run.exitCode, 1) << run.err;
  std::map<std::string, int> started;
  if (!std::filesystem::exists(counted)) return started;
  std::istringstream lines(test::ReadText(counted));
  for (std::string name; std::getline(lines, name);) ++started[name];
  return started;
}

TEST(Threads, OneCpuOrOneThreadAllowedStartsNone) {
  if (!std::filesystem::exists(os::ModuleFolder() / "count_threads.so")) GTEST_SKIP();
  const os::TemporaryFolder folder;
  const os::Path examples = test::SourceFolder() / "examples";
  // A product's parts are read and translated ahead on threads; an export meshes its bodies on
  // them, and loads and runs the mesher on others.
  const std::vector<std::string> runs[] = {
      {"import", examples / "fixture.CATProduct", "-o", folder / "fixture.x_t", "--overwrite"},
      {"export", examples / "fixture.x_t", "-o", folder / "out", "--overwrite"},
  };
  const struct {
    const char* name;
    const char* threads;
    bool onOneCpu;
    bool startsSome;
  } cases[] = {
      {"pinned to one CPU", nullptr, true, false},
      {"one thread allowed", "1", false, false},
      // The same runs do start threads where they may, or the rows above would prove nothing.
      {"two threads allowed", "2", false, true},
  };
  for (const auto& row : cases)
    for (const std::vector<std::string>& run : runs) {
      SCOPED_TRACE(row.name + (" " + run[0]));
      const std::map<std::string, int> started =
          ThreadsStarted({run.begin(), run.end()}, row.threads, row.onOneCpu);
      if (row.startsSome)
        EXPECT_GT(started.count("quilmora"), 0U);
      else
        EXPECT_TRUE(started.empty()) << started.begin()->first << " " << started.begin()->second;
    }
}

}  // namespace
}  // namespace quilmora
