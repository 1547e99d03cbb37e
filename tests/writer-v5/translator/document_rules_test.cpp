// document_rules_test.cpp: the documents that the corpus suites write, each held to the rules of
// real files, and all of them with identities of their own. (What the other tests write is held to
// them as each test ends.)
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "display_mesh.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_rules.h"
#include "translation/kernel_session.h"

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

// A document written without a reported loss shows every body: its display mesh has the area of
// the exact bodies that it was written from, within 0.5%. Empty when it has; else what it has.
std::string MeshAreaFault(const os::Path& document, const os::Path& source,
                          std::map<os::Path, double>& exact) {
  constexpr double kAreaShare = 0.005;
  if (!exact.contains(source)) {
    const std::optional<Exact> measured = MeasureExact(source);
    if (!measured) return "its source cannot be measured";
    exact[source] = measured->area;
  }
  const auto part = v5::C5GetManager().OpenPart(document.native(), {.readVisu = true});
  const v5::CC5Cgr* cgr = part.document ? part.document->GetTessellation() : nullptr;
  if (cgr == nullptr) return "no display mesh";
  const double area = Measure(*cgr).area;
  if (std::abs(area - exact[source]) <= kAreaShare * exact[source]) return "";
  return fmt::format("mesh area {:.2f} mm2, exact {:.2f}", area, exact[source]);
}

TEST(DocumentRules, HoldForWhatTheCorpusSuitesWrite) {
  SKIP_WITHOUT_CORPUS();
  const os::TemporaryFolder out, transmit;
  std::atomic<int> written = 0;
  std::mutex whole;
  std::vector<std::pair<os::Path, os::Path>> complete;  // Written without a loss, and from what.
  const auto keep = [&](const test::RunResult& result, const os::Path& document,
                        const os::Path& source) {
    if (result.exitCode == 0 || result.exitCode == 3) ++written;
    const std::scoped_lock lock(whole);
    if (result.exitCode == 0) complete.emplace_back(document, source);
  };
  // The export suite's inputs, at the first release with relative links and around it.
  const std::vector<test::CorpusCase> models = test::CorpusCases("transmit");
  constexpr int kReleases[] = {19, 21, 26};
  ForEachAtOnce(static_cast<int>(models.size() * std::size(kReleases)), [&](int job) {
    const int release = kReleases[job % std::size(kReleases)];
    const os::Path model = models[job / std::size(kReleases)].path;
    const os::Path document = out / fmt::format("x{}_{}.CATPart", job, release);
    keep(test::RunQuilmora({"export", model.string(), "-o", document.string(), "--release",
                            std::to_string(release)}),
         document, model);
  });
  // The round trip's: a real part read and written again.
  const std::vector<test::CorpusCase> parts = test::CorpusCases("part");
  ForEachAtOnce(static_cast<int>(parts.size()), [&](int job) {
    const os::Path model = transmit / fmt::format("p{}.x_t", job);
    if (test::RunQuilmora({"import", parts[job].path.string(), "-o", model.string()}).exitCode != 0)
      return;
    const os::Path document = out / fmt::format("p{}.CATPart", job);
    keep(test::RunQuilmora({"export", model.string(), "-o", document.string()}), document, model);
  });
  EXPECT_GT(written, 400);
  test::ExpectRealFileRulesInFolder(out.GetPath());

  // The mesher lays the thread faces of two small screws about 5% over their area (a mesh ten
  // times finer keeps it); the rest hold. The share that holds must not fall.
  constexpr double kAreaShareReached = 0.98;
  translation::KernelSession session;
  ASSERT_TRUE(session.StartKernelSession());
  std::map<os::Path, double> exact;
  int holding = 0;
  for (const auto& [document, source] : complete) {
    const std::string fault = MeshAreaFault(document, source, exact);
    if (fault.empty()) {
      ++holding;
    } else {
      std::cout << "display mesh of " << source.filename().string() << ": " << fault << "\n";
    }
  }
  EXPECT_GE(holding, kAreaShareReached * static_cast<double>(complete.size()))
      << holding << " of " << complete.size();
}

}  // namespace
}  // namespace quilmora::writer
