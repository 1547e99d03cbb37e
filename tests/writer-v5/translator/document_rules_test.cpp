// document_rules_test.cpp: the documents that the corpus suites write, each held to the rules of
// real files, and all of them with identities of their own. (What the other tests write is held to
// them as each test ends.)
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_rules.h"

namespace quilmora::writer {
namespace {

// Runs `job(0)` to `job(count - 1)` on as many threads as the machine has, since each is a run of
// the command of its own.
void ForEachAtOnce(int count, const std::function<void(int)>& job) {
  std::atomic<int> next = 0;
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
    threads.emplace_back([&] {
      for (int at = next++; at < count; at = next++) job(at);
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(DocumentRules, HoldForWhatTheCorpusSuitesWrite) {
  SKIP_WITHOUT_CORPUS();
  const os::TemporaryFolder out, transmit;
  std::atomic<int> written = 0;
  const auto keep = [&](const test::RunResult& result) {
    if (result.exitCode == 0 || result.exitCode == 3) ++written;
  };
  // The export suite's inputs, at the first release with relative links and around it.
  const std::vector<test::CorpusCase> models = test::CorpusCases("transmit");
  constexpr int kReleases[] = {19, 21, 26};
  ForEachAtOnce(static_cast<int>(models.size() * std::size(kReleases)), [&](int job) {
    const int release = kReleases[job % std::size(kReleases)];
    keep(test::RunQuilmora({"export", models[job / std::size(kReleases)].path.string(), "-o",
                            (out / fmt::format("x{}_{}.CATPart", job, release)).string(),
                            "--release", std::to_string(release)}));
  });
  // The round trip's: a real part read and written again.
  const std::vector<test::CorpusCase> parts = test::CorpusCases("part");
  ForEachAtOnce(static_cast<int>(parts.size()), [&](int job) {
    const os::Path model = transmit / fmt::format("p{}.x_t", job);
    if (test::RunQuilmora({"import", parts[job].path.string(), "-o", model.string()}).exitCode != 0)
      return;
    keep(test::RunQuilmora(
        {"export", model.string(), "-o", (out / fmt::format("p{}.CATPart", job)).string()}));
  });
  EXPECT_GT(written, 400);
  test::ExpectRealFileRulesInFolder(out.GetPath());
}

}  // namespace
}  // namespace quilmora::writer
