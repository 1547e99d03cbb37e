// partitions.cpp: opens, empties and closes the work partition.
#include "reader-v5/kernel/partitions.h"

#include <stdexcept>

namespace quilmora::reader {
namespace {

constexpr int kBulletinBoard = 1;

}  // namespace

void WorkPartition::PsOpenWorkPartition() {
  output_ = Ask(PK_SESSION_ask_curr_partition);
  work_ = Ask(PK_PARTITION_create_empty);
  if (!output_ || !work_) throw std::runtime_error("the kernel gave no partition");
  PK_PARTITION_set_current(work_);
  PK_PARTITION_set_type(work_, PK_PARTITION_type_light);
  // A host's bulletin board would fill with our scaffolding.
  boardStatus_ = Ask(PK_BB_ask_status, kBulletinBoard);
  PK_BB_set_status(kBulletinBoard, PK_BB_status_off);
}

void WorkPartition::PsCloseWorkPartition() {
  PK_PARTITION_set_current(output_);
  PK_PARTITION_delete(work_, /*delete_non_empty=*/true);
  if (boardStatus_ > 0) PK_BB_set_status(kBulletinBoard, boardStatus_);
}

// A new partition costs less than deleting entity by entity, which the kernel could undo.
void WorkPartition::PsEmptyPartition() {
  PsCloseWorkPartition();
  PsOpenWorkPartition();
}

}  // namespace quilmora::reader
