// files.cpp: file and process helpers for tests.
#include "support/files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>

#include "common/text.h"

namespace quilmora::test {
namespace {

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

RunResult RunQuilmora(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), os::ModuleFolder().parent_path() / "bin" / "quilmora");
  return Run(arguments);
}

FullDisk::FullDisk(std::size_t size) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  getrlimit(RLIMIT_FSIZE, &limit_);
  const rlimit lowered{size, limit_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &lowered);
}

FullDisk::~FullDisk() {
  setrlimit(RLIMIT_FSIZE, &limit_);
  std::signal(SIGXFSZ, handler_);
}

}  // namespace quilmora::test
