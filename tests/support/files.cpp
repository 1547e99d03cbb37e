// files.cpp: file and process helpers for tests.
#include "support/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "common/text.h"

// Gives tests text files, folder listings and child processes, raising failures as expectations
// that let the caller go on. Run works through the shell and waits, while StartQuietly spawns
// directly and leaves a process for WaitAtMost to reap. FullDisk lowers a limit of the whole test
// process for as long as it lives.
extern char** environ;

namespace quilmora::test {
namespace {

// Within single quotes the shell expands nothing. A quote inside closes the string, adds an
// escaped one and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& word) { return "'" + ReplaceAll(word, "'", "'\\''") + "'"; }

}  // namespace

std::string ReadText(const os::Path& path) {
  Bytes bytes;
  EXPECT_FALSE(os::ReadFile(path, bytes)) << path;
  return std::string(AsText(bytes));
}

void WriteText(const os::Path& path, std::string_view text) {
  if (path.has_parent_path()) create_directories(path.parent_path());
  EXPECT_FALSE(os::WriteFile(path, AsBytes(text))) << path;
}

std::vector<std::string> ListFolder(const os::Path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  // The iterator promises no order.
  std::ranges::sort(names);
  return names;
}

RunResult Run(const std::vector<std::string>& words) {
  const os::TemporaryFolder folder;
  std::string command;
  for (const std::string& word : words) command += Quoted(word) + " ";
  command += "</dev/null >" + Quoted(folder / "out") + " 2>" + Quoted(folder / "err");
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder / "out"),
          ReadText(folder / "err")};
}

std::string QuilmoraPath() { return os::ModuleFolder().parent_path() / "bin" / "quilmora"; }

RunResult RunQuilmora(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QuilmoraPath());
  return Run(arguments);
}

pid_t StartQuietly(std::vector<std::string> words) {
  std::vector<char*> argv;
  // The pointers lead into the by-value copy of the words, which outlives the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  // This call does not search PATH, so the first word must be a path.
  const int failure = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failure, 0) << "cannot start " << words.front();
  return failure == 0 ? child : -1;
}

int WaitAtMost(pid_t child, std::chrono::nanoseconds most, std::chrono::duration<double>* cpu,
               long* peakKilobytes) {
  using namespace std::chrono;
  int status = 0;
  rusage usage{};
  const auto ended = [&] {
    const auto seconds = [](timeval t) { return duration<double>(t.tv_sec + t.tv_usec / 1e6); };
    if (cpu) *cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const auto until = steady_clock::now() + most; steady_clock::now() < until;) {
    // With WNOHANG the call returns 0 while the child runs, so only its own id means that status
    // and usage are filled.
    if (wait4(child, &status, WNOHANG, &usage) == child) return ended();
    std::this_thread::sleep_for(milliseconds(5));
  }
  // The blocking wait after the kill reaps the child and fills its usage. The result is -1 even if
  // it exited just before.
  kill(child, SIGKILL);
  wait4(child, &status, 0, &usage);
  ended();
  return -1;
}

// The signal is ignored before the limit drops, since by default it ends the process; ignored, the
// write fails instead. Only the soft limit changes, so it can be raised again without privileges.
FullDisk::FullDisk(std::size_t size) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  getrlimit(RLIMIT_FSIZE, &limit_);
  const rlimit lowered{size, limit_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &lowered);
}

FullDisk::~FullDisk() {
  // The limit goes back first, so the old handler never meets the lowered one.
  setrlimit(RLIMIT_FSIZE, &limit_);
  std::signal(SIGXFSZ, handler_);
}

}  // namespace quilmora::test
