// guard.cpp: exceptions as error codes, memory for callers, and checked conversions.
#include "kernel/api/guard.h"

#include <cstdio>
#include <mutex>

#include "common/byte_cursor.h"
#include "nurbs/error.h"

namespace quilmora::kernel {
namespace {

// A fixed buffer, so that running out of memory can be reported too. Calls that only ask may fail
// on several threads at once.
char lastMessage[256];
std::mutex lastMessageLock;

// Text beyond 255 characters is cut off to leave room for the terminator. The message goes through
// "%s" so that a percent sign in it is not read as a format. The code is handed back so that
// callers can record and return in one step.
PK_ERROR_code_t Remember(PK_ERROR_code_t code, const char* message) noexcept {
  const std::scoped_lock lock(lastMessageLock);
  std::snprintf(lastMessage, sizeof lastMessage, "%s", message);
  return code;
}

void RequireFinite(bool finite) { Require(finite, PK_ERROR_bad_value, "a number is not finite"); }

}  // namespace

PK_ERROR_code_t NotStarted() noexcept {
  return Remember(PK_ERROR_not_started, "no session is running");
}

PK_ERROR_code_t Answered(const KernelError& error) noexcept {
  return Remember(error.code, error.what());
}

// Must be called from within a catch block, since a bare throw with no current exception ends the
// program. The first matching handler wins, so std::exception has to stay below the more specific
// types derived from it, such as std::bad_alloc.
PK_ERROR_code_t CodeOfCurrentException() noexcept {
  try {
    throw;
  } catch (const KernelError& error) {
    return Remember(error.code, error.what());
  } catch (const nurbs::Error& error) {
    return Remember(PK_ERROR_bad_geometry, error.what());
  } catch (const FormatError& error) {
    return Remember(PK_ERROR_corrupt_file, error.what());
  } catch (const std::bad_alloc&) {
    return Remember(PK_ERROR_memory_full, "out of memory");
  } catch (const std::exception& error) {
    return Remember(PK_ERROR_system_error, error.what());
  } catch (...) {
    return Remember(PK_ERROR_system_error, "an unknown exception was thrown");
  }
}

Vec3 FromC(const PK_VECTOR_t& vector) {
  const Vec3 result{vector.x, vector.y, vector.z};
  RequireFinite(IsFinite(result));
  return result;
}

Vec2 FromC(const PK_UV_t& uv) {
  const Vec2 result{uv.u, uv.v};
  RequireFinite(IsFinite(result));
  return result;
}

Interval FromC(const PK_INTERVAL_t& interval) {
  RequireFinite(std::isfinite(interval.low) && std::isfinite(interval.high));
  // An interval of no length is allowed: 2 to 2 passes, 3 to 2 does not.
  Require(interval.low <= interval.high, PK_ERROR_bad_interval, "an interval runs backwards");
  return {interval.low, interval.high};
}

UvBox FromC(const PK_UVBOX_t& box) { return {FromC(box.u), FromC(box.v)}; }

}  // namespace quilmora::kernel

using namespace quilmora::kernel;

const char* PK_ERROR_ask_last_message(void) { return lastMessage; }

PK_ERROR_code_t PK_MEMORY_alloc(size_t n_bytes, void** pointer) {
  return Caught([&] {
    void*& memory = Out(pointer);
    memory = std::malloc(n_bytes);
    // malloc may return null for zero bytes, which is no failure.
    if (memory == nullptr && n_bytes > 0) throw std::bad_alloc();
  });
}

PK_ERROR_code_t PK_MEMORY_free(void* pointer) {
  // Freeing null does nothing. The last message is left as it was.
  std::free(pointer);
  return PK_ERROR_no_errors;
}
