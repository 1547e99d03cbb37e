// callback.h: the progress of a walk over a part, its cancellation and its trace.
#pragma once
#include <atomic>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace quilmora::v5 {

class CC5Callback {
 public:
  // The walks themselves write no trace: it is there for whoever drives them.
  explicit CC5Callback(std::FILE* trace = nullptr) : trace_(trace) {}

  // One level for each entity whose members are being walked.
  void Push(int total) { levels_.push_back({total, 0}); }
  void Step();
  void Pop();
  int GetDone() const { return levels_.empty() ? 0 : levels_.back().done; }
  int GetTotal() const { return levels_.empty() ? 0 : levels_.back().total; }

  // Whoever drives the walk owns the flag, and may set it from another thread. Once it is set,
  // every level completes its exporter and stops; exporters ask here before building anything.
  void StopWhen(const std::atomic<bool>* cancelled) { cancelled_ = cancelled; }
  bool IsCancelled() const { return cancelled_ != nullptr && cancelled_->load(); }
  // Clears the progress; the flag and the trace stay.
  void Reset();

  void Start(std::string_view name) { Trace(0, "Start", name); }
  void End(std::string_view name) { Trace(0, "End", name); }
  void StartPreprocess() { Phase(1, "+-Start Preprocess"); }
  void EndPreprocess() { Phase(-1, "+-End Preprocess"); }
  void StartProcess() { Phase(1, "+-Start Process"); }
  void EndProcess() { Phase(-1, "+-End Process"); }
  void StartPart(std::string_view name) { Trace(depth_++, "+-Start Part", name); }
  void EndPart(std::string_view name) { Trace(--depth_, "+-End Part", name); }
  void Entity(std::string_view name) { Trace(depth_, "|-Entity", name); }
  void StartEntity(std::string_view name) { Trace(depth_++, "+-Start Entity", name); }
  void EndEntity(std::string_view name) { Trace(--depth_, "+-End Entity", name); }

 private:
  struct Level {
    int total, done;
  };

  void Trace(int depth, std::string_view text, std::optional<std::string_view> name) const;
  void Phase(int deeper, std::string_view text) {
    Trace(0, text, {});
    depth_ += deeper;
  }

  std::FILE* trace_;
  int depth_ = 0;
  const std::atomic<bool>* cancelled_ = nullptr;
  std::vector<Level> levels_;
};

}  // namespace quilmora::v5
