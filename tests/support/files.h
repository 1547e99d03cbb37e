// files.h: file and process helpers for tests. Each fails the test if it cannot do its work.
#pragma once
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "os/files.h"

namespace quilmora::test {

std::string ReadText(const os::Path& path);
void WriteText(const os::Path& path, std::string_view text);
// The names in a folder, sorted.
std::vector<std::string> ListFolder(const os::Path& folder);

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};
// Runs a program with these words, the first being its path.
RunResult Run(const std::vector<std::string>& words);
// Runs the built `quilmora` command.
RunResult RunQuilmora(std::vector<std::string> arguments);
// Starts a program with these words, its output thrown away, and returns its process id without
// waiting for it; the caller waits.
pid_t StartQuietly(std::vector<std::string> words);
// The path of the built `quilmora` command.
std::string QuilmoraPath();
// Waits for the process up to `most`, and kills it if it is still going; its exit code, or -1.
// The processor time that it took, with that of the processes that it waited for, goes in `cpu`,
// and the largest of their peaks of memory in `peakKilobytes`.
int WaitAtMost(pid_t child, std::chrono::nanoseconds most,
               std::chrono::duration<double>* cpu = nullptr, long* peakKilobytes = nullptr);

// While it lives, writes beyond `size` bytes of a file fail as on a full disk.
class FullDisk {
 public:
  explicit FullDisk(std::size_t size);
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk();

 private:
  rlimit limit_;
  void (*handler_)(int);
};

}  // namespace quilmora::test
