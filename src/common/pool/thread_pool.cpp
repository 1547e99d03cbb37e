// thread_pool.cpp: the pool's threads, started once loops have taken long enough to pay for them.
#include "common/pool/thread_pool.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// More threads than this buy little on the loops we have and cost their start on small models.
constexpr unsigned kMostThreads = 8;

// Loops open at once, each its caller's: a product's parts are translated side by side, each on a
// thread of its own that runs loops. A loop asked for beyond these runs on its caller alone.
constexpr unsigned kMostLoops = 32;

// Waking a sleeping thread takes some 30 us on a quiet machine. A caller whose last calls still
// run elsewhere looks again for this long before it sleeps. Workers do not: an import's loops
// come milliseconds apart, and seven threads looking between them cost more CPU time than their
// waking saves.
constexpr std::chrono::steady_clock::duration kSpinAtMost = std::chrono::microseconds(30);

// Starting the workers costs the process more than a millisecond of CPU time (their stacks, their
// start, their end at exit), and more of wall time on a busy machine, which the loops of a small
// model never win back. Loops run on their caller alone until they have taken this long in all,
// counted over the process; the pool starts then and serves every loop after.
constexpr std::chrono::steady_clock::duration kAloneAtMost = std::chrono::milliseconds(2);

std::atomic<std::chrono::steady_clock::rep> aloneSoFar = 0;
std::atomic<bool> started = false;

// The CPUs of the affinity mask: hardware_concurrency counts the machine's, and a process pinned
// to one core then ran fifteen threads on it.
unsigned AffinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return std::max(std::thread::hardware_concurrency(), 1U);
  return std::max(static_cast<unsigned>(CPU_COUNT(&set)), 1U);
}

// The CPUs that a quota of `quota` per `period` gives, rounded up; 0 for none.
unsigned QuotaCpus(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>((quota + period - 1) / period);
}

// The least CPU quota of the process's cgroup and those above it, in CPUs; 0 where none is set.
// Version 2 writes "QUOTA PERIOD" or "max PERIOD" in cpu.max; version 1 has a file for each.
unsigned CgroupCpus() {
  std::ifstream groups("/proc/self/cgroup");
  unsigned least = 0;
  const auto take = [&least](unsigned cpus) {
    if (cpus > 0 && (least == 0 || cpus < least)) least = cpus;
  };
  for (std::string line; std::getline(groups, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    std::string path = line.substr(second + 1);
    const bool unified = controllers == ",,";
    if (!unified && controllers.find(",cpu,") == std::string::npos) continue;
    // From the cgroup up to the root of the mount, which in a container is the cgroup itself.
    for (;;) {
      if (unified) {
        std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
        std::string quota;
        long long period = 0;
        if (max >> quota >> period && quota != "max")
          take(QuotaCpus(std::atoll(quota.c_str()), period));
      } else {
        for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
          std::ifstream quota(std::string(mount) + path + "/cpu.cfs_quota_us");
          std::ifstream period(std::string(mount) + path + "/cpu.cfs_period_us");
          long long q = 0, p = 0;
          if (quota >> q && period >> p) {
            take(QuotaCpus(q, p));
            break;
          }
        }
      }
      if (path.empty() || path == "/") break;
      path.resize(path.rfind('/'));
    }
  }
  return least;
}

unsigned CpusGiven() {
  static const unsigned cpus = [] {
    const unsigned affinity = AffinityCpus();
    const unsigned quota = CgroupCpus();
    return quota > 0 ? std::min(affinity, quota) : affinity;
  }();
  return cpus;
}

// QUILMORA_THREADS, or 0 where it is not a count.
unsigned ThreadsAsked() {
  const char* text = std::getenv("QUILMORA_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long threads = std::strtoul(text, &end, 10);
  constexpr unsigned long kMostAsked = 4096;
  return *end == '\0' && threads > 0 ? static_cast<unsigned>(std::min(threads, kMostAsked)) : 0;
}

// 0 until first asked.
std::atomic<unsigned> allowed = 0;

// In the static block of thread storage: a host may open this library at run time, and the leak
// checker fails on a thread's dynamically allocated block of it.
[[gnu::tls_model("initial-exec")]] thread_local bool insideLoop = false;
[[gnu::tls_model("initial-exec")]] thread_local void* threadValue = nullptr;

void Sleep(std::atomic<uint32_t>& word, uint32_t value) {
  syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void Wake(std::atomic<uint32_t>& word, int threads) {
  syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, threads, nullptr, nullptr, 0);
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Whether done() came true within kSpinAtMost. On one core the thread that would make it true
// cannot run while this one looks, so it looks once.
template <class Done>
bool SpinUntil(Done done) {
  // Nor where the threads outnumber the CPUs, when the one looked for may wait for this one's.
  static const bool spins = CpusGiven() > 1 && QM_PoolWidth() <= CpusGiven();
  if (!spins) return done();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + kSpinAtMost;
  for (;;) {
    for (int i = 0; i < 32; ++i) {
      if (done()) return true;
      Pause();
    }
    if (Clock::now() >= until) return done();
  }
}

// One open loop, in a slot that its caller holds until the loop's calls have ended. Workers join
// it to take calls, and the slot is free again once the caller and every worker have left, so a
// worker never reads a later loop's fields for this one's.
struct alignas(64) Loop {
  // The workers inside times kUser, plus the slot's stage.
  static constexpr uint32_t kFree = 0, kOpen = 1, kEnding = 2, kFilling = 3, kStage = 3, kUser = 4;
  std::atomic<uint32_t> state = kFree;
  // Whether the calls have ended, and whether the caller sleeps until they have.
  static constexpr uint32_t kRunning = 0, kCallerAsleep = 1, kEnded = 2;
  std::atomic<uint32_t> end = kRunning;
  std::atomic<size_t> next = 0;  // Those before the first ran before the loop came to the pool.
  std::atomic<size_t> ended = 0;
  void (*call)(void*, size_t) = nullptr;
  void* context = nullptr;
  void* callerValue = nullptr;
  size_t count = 0;

  bool Join() {
    uint32_t seen = state.load(std::memory_order_relaxed);
    while ((seen & kStage) == kOpen)
      if (state.compare_exchange_weak(seen, seen + kUser, std::memory_order_acquire,
                                      std::memory_order_relaxed))
        return true;
    return false;
  }

  void Leave() {
    if (state.fetch_sub(kUser, std::memory_order_acq_rel) == kUser + kEnding)
      state.store(kFree, std::memory_order_release);
  }

  // The caller's leaving, once its calls have ended.
  void Close() {
    if (state.fetch_add(kEnding - kOpen, std::memory_order_acq_rel) == kOpen)
      state.store(kFree, std::memory_order_release);
  }

  // Makes calls until none is left to take, with the caller's thread value.
  void Take() {
    const bool wasInside = insideLoop;
    void* const ownValue = threadValue;
    insideLoop = true;
    threadValue = callerValue;
    for (size_t i = next++; i < count; i = next++) {
      call(context, i);
      if (ended.fetch_add(1, std::memory_order_acq_rel) + 1 == count &&
          end.exchange(kEnded, std::memory_order_release) == kCallerAsleep)
        Wake(end, 1);
    }
    insideLoop = wasInside;
    threadValue = ownValue;
  }

  void WaitForTheEnd() {
    const auto hasEnded = [this] { return end.load(std::memory_order_acquire) == kEnded; };
    if (SpinUntil(hasEnded)) return;
    uint32_t running = kRunning;
    if (!end.compare_exchange_strong(running, kCallerAsleep, std::memory_order_acquire)) return;
    while (!hasEnded()) Sleep(end, kCallerAsleep);
  }
};

class Pool {
 public:
  explicit Pool(unsigned width) {
    for (unsigned i = 1; i < width; ++i) workers_.emplace_back([this, i] { Serve(i); });
    started = true;
  }

  ~Pool() { Stop(); }

  // Ends the workers; a loop after it runs on its caller.
  void Stop() {
    stopping_ = true;
    ++posted_;
    Wake(posted_, INT_MAX);
    for (std::thread& worker : workers_)
      if (worker.joinable()) worker.join();
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Runs the calls from first on, or returns false if no slot is free.
  bool TryRun(size_t first, size_t count, void (*call)(void*, size_t), void* context) {
    if (first >= count) return true;
    if (stopping_) return false;
    unsigned slot = 0;
    uint32_t free = Loop::kFree;
    while (!loops_[slot].state.compare_exchange_strong(free, Loop::kFilling,
                                                       std::memory_order_acquire)) {
      free = Loop::kFree;
      if (++slot == kMostLoops) return false;
    }
    Loop& loop = loops_[slot];
    loop.call = call;
    loop.context = context;
    loop.callerValue = threadValue;
    loop.count = count;
    loop.next.store(first, std::memory_order_relaxed);
    loop.ended.store(first, std::memory_order_relaxed);
    loop.end.store(Loop::kRunning, std::memory_order_relaxed);
    loop.state.store(Loop::kOpen, std::memory_order_release);
    const uint32_t bit = 1U << slot;
    open_.fetch_or(bit);
    ++posted_;
    // Only as many as there are calls for besides the caller's.
    if (const uint32_t asleep = asleep_)
      Wake(posted_, static_cast<int>(std::min<size_t>(asleep, count - first - 1)));
    loop.Take();
    open_.fetch_and(~bit);
    loop.WaitForTheEnd();
    loop.Close();
    return true;
  }

 private:
  void Serve(unsigned worker) {
    insideLoop = true;
    for (;;) {
      if (TakeAny(worker)) continue;
      if (stopping_) return;
      // Dekker's order with TryRun's: either it sees this thread asleep or this sees its loop.
      const uint32_t seen = posted_;
      ++asleep_;
      if (open_ == 0 && !stopping_) Sleep(posted_, seen);
      --asleep_;
    }
  }

  // Takes calls from one open loop; false if it found none to take. Each worker looks first at
  // a loop of its own, so that loops open at once share the workers.
  bool TakeAny(unsigned worker) {
    const uint32_t open = open_.load(std::memory_order_acquire);
    if (open == 0) return false;
    const uint32_t turned = std::rotr(open, static_cast<int>(worker % kMostLoops));
    for (uint32_t left = turned; left != 0; left &= left - 1) {
      const unsigned slot = (std::countr_zero(left) + worker) % kMostLoops;
      Loop& loop = loops_[slot];
      if (!loop.Join()) continue;
      const bool some = loop.next.load(std::memory_order_relaxed) < loop.count;
      loop.Take();
      // Its caller may still be making a call; workers stop looking here. The slot cannot be
      // taken by another loop before this worker leaves.
      open_.fetch_and(~(1U << slot));
      loop.Leave();
      if (some) return true;
    }
    return false;
  }

  std::array<Loop, kMostLoops> loops_;
  alignas(64) std::atomic<uint32_t> open_ = 0;    // The loops with calls left, a bit each.
  alignas(64) std::atomic<uint32_t> posted_ = 0;  // Loops opened so far; workers sleep on it.
  std::atomic<uint32_t> asleep_ = 0;
  std::atomic<bool> stopping_ = false;
  std::vector<std::thread> workers_;
};

static_assert(kMostLoops == 32, "a bit for each loop, turned round as a whole");

Pool& ThePool() {
  static Pool pool(QM_PoolWidth());
  // The workers end when the program exits, before the libraries are unloaded: a library that
  // was opened at run time is unloaded after the exit's own handlers, and threads still waiting
  // then outlive what the exit handlers expect to have ended (the leak checker among them).
  static const bool stopsAtExit = std::atexit([] { ThePool().Stop(); }) == 0;
  (void)stopsAtExit;
  return pool;
}

// Makes the calls from first on in the caller's thread, as a loop of its own.
void RunHere(size_t first, size_t count, void (*call)(void*, size_t), void* context) {
  const bool wasInside = insideLoop;
  insideLoop = true;
  for (size_t i = first; i < count; ++i) call(context, i);
  insideLoop = wasInside;
}

// Makes calls in the caller's thread until loops have taken kAloneAtMost or the pool has started;
// returns the first call not made.
size_t RunAlone(size_t count, void (*call)(void*, size_t), void* context) {
  using Clock = std::chrono::steady_clock;
  const bool wasInside = insideLoop;
  insideLoop = true;
  const Clock::time_point start = Clock::now();
  const Clock::rep before = aloneSoFar;
  Clock::rep took = 0;
  size_t i = 0;
  while (i < count && !started && before + took < kAloneAtMost.count()) {
    call(context, i++);
    took = (Clock::now() - start).count();
  }
  aloneSoFar += took;
  insideLoop = wasInside;
  return i;
}

}  // namespace

unsigned QM_ThreadsAllowed(void) {
  unsigned threads = allowed.load(std::memory_order_relaxed);
  if (threads != 0) return threads;
  const unsigned asked = ThreadsAsked();
  unsigned expected = 0;
  allowed.compare_exchange_strong(expected, asked > 0 ? asked : CpusGiven());
  return allowed.load(std::memory_order_relaxed);
}

unsigned QM_PoolWidth(void) { return std::min(QM_ThreadsAllowed(), kMostThreads); }

void QM_PoolLimit(unsigned threads) { allowed = std::clamp(threads, 1U, QM_ThreadsAllowed()); }

int QM_PoolRun(size_t count, void (*call)(void* context, size_t index), void* context) {
  if (insideLoop || QM_PoolWidth() == 1) return 0;
  size_t first = 0;
  if (!started) {
    first = RunAlone(count, call, context);
    if (first == count) return 1;
  }
  if (ThePool().TryRun(first, count, call, context)) return 1;
  if (first == 0) return 0;
  // Every slot is held by other threads' loops: what is left runs here.
  RunHere(first, count, call, context);
  return 1;
}

int QM_PoolRunLong(size_t count, void (*call)(void* context, size_t index), void* context) {
  if (insideLoop || QM_PoolWidth() == 1) return 0;
  return ThePool().TryRun(0, count, call, context) ? 1 : 0;
}

void QM_PoolSetThreadValue(void* value) { threadValue = value; }

void* QM_PoolThreadValue(void) { return threadValue; }
