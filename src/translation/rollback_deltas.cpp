// rollback_deltas.cpp: the table of deltas and the states that each operation requires.
#include "translation/rollback_deltas.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quilmora::translation {
namespace {

// A delta starts in kWriting, is closed, and may then be opened for reading and closed again as
// often as needed. No operation takes it back to kWriting, so its bytes are fixed once it is first
// closed.
enum class State { kClosed, kReading, kWriting };

struct RollbackDelta {
  State state = State::kWriting;
  std::string bytes;
  std::size_t position = 0;
};

constexpr std::size_t kFirstTableSize = 10;

// A key is its slot + 1. Empty until started.
std::vector<std::optional<RollbackDelta>> table;

// Why the delta is not in the state `wanted`; without one, any open state will do.
std::optional<std::string> Objection(unsigned key, std::optional<State> wanted) {
  // An empty table has size 0, so before the start and after the stop every key is refused here.
  if (key < 1 || key > table.size()) return fmt::format("Key value {} out of range!", key);
  if (!table[key - 1]) return fmt::format("Delta {} does not exist.", key);
  const State state = table[key - 1]->state;
  if (wanted ? state == *wanted : state != State::kClosed) return std::nullopt;
  if (state == State::kClosed) return fmt::format("Delta {} is not open.", key);
  if (wanted == State::kClosed) return fmt::format("Delta {} is open.", key);
  return fmt::format("Delta {} is open for {}", key,
                     state == State::kReading ? "reading" : "writing");
}

// Each operation on an existing key passes through here, so `action` may rely on the slot being
// filled and in the state `wanted`. A refusal leaves the delta untouched.
template <class Action>
int WithDelta(const char* operation, unsigned key, std::optional<State> wanted, Action action) {
  if (const std::optional<std::string> objection = Objection(key, wanted)) {
    fmt::print("*** {}(): {}\n", operation, *objection);
    return delta_error::kRefused;
  }
  try {
    return action(*table[key - 1]);
  } catch (const std::bad_alloc&) {
    fmt::print("*** {}(): Can't allocate block\n", operation);
    return delta_error::kOutOfMemory;
  }
}

}  // namespace

bool FRU_delta_start_stop(DeltaTableAction action) {
  const bool start = action == DeltaTableAction::kStart;
  // Refuses to start a table that has slots or to stop one that has none. Stopping drops every
  // delta, open ones included.
  if (start != table.empty()) return false;
  table.assign(start ? kFirstTableSize : 0, std::nullopt);
  return true;
}

int FRU_delta_open_for_write(int, unsigned* key) {
  *key = 0;
  // The first free slot is taken, so the key of a deleted delta is given out again: after deleting
  // 2 of 1 to 3, the next key is 2.
  const std::size_t slot =
      std::ranges::find_if(table, [](const auto& used) { return !used; }) - table.begin();
  try {
    // A full table doubles, from 10 slots to 20. One that was never started has size 0 and gets
    // its first 10 here, after which a start returns false.
    if (slot == table.size()) table.resize(std::max(2 * slot, kFirstTableSize));
  } catch (const std::bad_alloc&) {
    fmt::print("*** {}(): Failed to enlarge delta array!\n", __func__);
    return delta_error::kOutOfMemory;
  }
  table[slot].emplace();
  *key = static_cast<unsigned>(slot) + 1;
  return 0;
}

int FRU_delta_open_for_read(unsigned key) {
  return WithDelta(__func__, key, State::kClosed, [](RollbackDelta& delta) {
    delta.state = State::kReading;
    delta.position = 0;
    return 0;
  });
}

int FRU_delta_close(unsigned key) {
  return WithDelta(__func__, key, std::nullopt, [key](RollbackDelta& delta) {
    if (delta.state == State::kReading && delta.position < delta.bytes.size())
      fmt::print("*** FRU_delta_close(): Delta {} closed with data unread\n", key);
    delta.state = State::kClosed;
    return 0;
  });
}

int FRU_delta_write(unsigned key, unsigned size, const char* bytes) {
  return WithDelta(__func__, key, State::kWriting, [&](RollbackDelta& delta) {
    delta.bytes.append(bytes, size);
    return 0;
  });
}

int FRU_delta_read(unsigned key, unsigned size, char* buffer) {
  return WithDelta(__func__, key, State::kReading, [&](RollbackDelta& delta) {
    // `position` never exceeds the size, so the subtraction cannot wrap. With 100 bytes and
    // position 60, a read of 50 is refused, as only 40 are left, and the position stays at 60.
    if (size > delta.bytes.size() - delta.position) {
      fmt::print("*** FRU_delta_read(): Attempt to read beyond end of delta.\n");
      return delta_error::kPastEnd;
    }
    if (buffer) delta.bytes.copy(buffer, size, delta.position);
    delta.position += size;
    return 0;
  });
}

int FRU_delta_delete(unsigned key) {
  return WithDelta(__func__, key, State::kClosed, [key](RollbackDelta&) {
    // This destroys the delta that the action was handed, which is why the parameter is unnamed
    // and the slot is reached by key.
    table[key - 1].reset();
    return 0;
  });
}

}  // namespace quilmora::translation
