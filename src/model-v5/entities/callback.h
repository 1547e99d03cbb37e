// callback.h: the progress of a walk over a part, its cancellation and its trace.
#pragma once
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

  // Every level then completes its exporter and stops.
  void Cancel() { isCancelled_ = true; }
  bool IsCancelled() const { return isCancelled_; }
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
  bool isCancelled_ = false;
  std::vector<Level> levels_;
};

}  // namespace quilmora::v5
