// partitions.h: keeps the scaffolding of a translation apart from its results.
#pragma once
#include "common/scope_exit.h"
#include "translation/kernel_calls.h"

namespace quilmora::reader {

using translation::Ask;
using translation::AskList;
using translation::CountOf;
using translation::FromKernel;
using translation::ScopedMark;
using translation::ToKernel;

using Bodies = std::vector<PK_BODY_t>;

// The partition in which the exporters work. It is current while this lives, and is then deleted
// with all it holds. Results go to the output partition, the one that was current before.
class WorkPartition {
 public:
  WorkPartition() { PsOpenWorkPartition(); }
  WorkPartition(const WorkPartition&) = delete;
  WorkPartition& operator=(const WorkPartition&) = delete;
  ~WorkPartition() { PsCloseWorkPartition(); }

  // Makes something in the output partition.
  template <class Make>
  auto InOutput(Make make) const {
    PK_PARTITION_set_current(output_);
    const ScopeExit back([this] { PK_PARTITION_set_current(work_); });
    return make();
  }

  // Returns the tag of the copy in the output partition; the null tag on failure.
  PK_ENTITY_t PsCopyToPartition(PK_ENTITY_t entity) const {
    return InOutput([entity] { return Ask(PK_ENTITY_copy, entity); });
  }
  // Deletes all that is in the work partition. No ScopedMark may be alive.
  void PsEmptyPartition();
  PK_PARTITION_t Output() const { return output_; }

 private:
  void PsOpenWorkPartition();
  void PsCloseWorkPartition();

  PK_PARTITION_t output_ = PK_ENTITY_null;
  PK_PARTITION_t work_ = PK_ENTITY_null;
  int boardStatus_ = 0;
};

inline PK_BODY_type_t TypeOf(PK_BODY_t body) { return Ask(PK_BODY_ask_type, body); }
inline bool IsSolid(PK_BODY_t body) { return TypeOf(body) == PK_BODY_type_solid; }
inline bool IsSheet(PK_BODY_t body) { return TypeOf(body) == PK_BODY_type_sheet; }

inline void Delete(const std::vector<PK_ENTITY_t>& entities) {
  if (!entities.empty()) PK_ENTITY_delete(CountOf(entities), entities.data());
}

}  // namespace quilmora::reader
