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

// The word that processes sharing the CPUs count themselves in, and the CPUs that they share.
std::atomic<const unsigned*> sharedBusy = nullptr;
std::atomic<unsigned> sharedCpus = 0;

// The threads that a loop may take now, its caller's included.
unsigned LoopWidth() {
  const unsigned* busy = sharedBusy.load(std::memory_order_relaxed);
  if (busy == nullptr) return QM_PoolWidth();
  const unsigned others = std::max(__atomic_load_n(busy, __ATOMIC_RELAXED), 1U);
  return std::clamp(sharedCpus.load(std::memory_order_relaxed) / others, 1U, QM_PoolWidth());
}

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
  // The most threads in it, its caller's included: the loop's share as last read, which moves
  // as the processes that share the CPUs begin and end their work.
  std::atomic<uint32_t> width = 0;

  bool Join() {
    uint32_t seen = state.load(std::memory_order_relaxed);
    while ((seen & kStage) == kOpen && seen / kUser + 1 < width.load(std::memory_order_relaxed))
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

  // A worker's leaving while calls are left, where the loop holds more threads than its width
  // now allows; false if it may stay.
  bool LeaveIfTooMany() {
    uint32_t seen = state.load(std::memory_order_relaxed);
    while ((seen & kStage) == kOpen && seen / kUser + 1 > width.load(std::memory_order_relaxed))
      if (state.compare_exchange_weak(seen, seen - kUser, std::memory_order_acq_rel,
                                      std::memory_order_relaxed))
        return true;
    return false;
  }

  // Makes calls until none is left to take, with the caller's thread value, reading the loop's
  // width again before each: `widen` is called with the threads that may join it besides those
  // in it. A worker (not the caller) leaves early where the width has fallen; false then.
  template <class Widen>
  bool Take(bool isCaller, Widen widen) {
    const bool wasInside = insideLoop;
    void* const ownValue = threadValue;
    insideLoop = true;
    threadValue = callerValue;
    bool stayed = true;
    for (;;) {
      const uint32_t now = LoopWidth();
      if (uint32_t was = width.load(std::memory_order_relaxed);
          now != was && width.compare_exchange_strong(was, now)) {
        if (now > was) widen(now - was);
      }
      if (!isCaller && LeaveIfTooMany()) {
        stayed = false;
        break;
      }
      const size_t i = next++;
      if (i >= count) break;
      call(context, i);
      if (ended.fetch_add(1, std::memory_order_acq_rel) + 1 == count &&
          end.exchange(kEnded, std::memory_order_release) == kCallerAsleep)
        Wake(end, 1);
    }
    insideLoop = wasInside;
    threadValue = ownValue;
    return stayed;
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
    const uint32_t width = LoopWidth();
    loop.width.store(width, std::memory_order_relaxed);
    loop.next.store(first, std::memory_order_relaxed);
    loop.ended.store(first, std::memory_order_relaxed);
    loop.end.store(Loop::kRunning, std::memory_order_relaxed);
    loop.state.store(Loop::kOpen, std::memory_order_release);
    const uint32_t bit = 1U << slot;
    open_.fetch_or(bit);
    ++posted_;
    // Only as many as there are calls for besides the caller's.
    WakeWorkers(std::min<size_t>(count - first - 1, width - 1));
    loop.Take(true, [this](uint32_t more) { ++posted_, WakeWorkers(more); });
    open_.fetch_and(~bit);
    loop.WaitForTheEnd();
    loop.Close();
    return true;
  }

 private:
  // Wakes up to `most` sleeping workers, after posted_ has moved.
  void WakeWorkers(size_t most) {
    if (const uint32_t asleep = asleep_; asleep > 0 && most > 0)
      Wake(posted_, static_cast<int>(std::min<size_t>(asleep, most)));
  }

  void Serve(unsigned worker) {
    insideLoop = true;
    for (;;) {
      // Read before looking, so that a loop opened or widened since makes the sleep return at
      // once: either the poster sees this thread asleep or the sleep sees posted_ moved. A worker
      // that finds every open loop full sleeps too, rather than looking again and again.
      const uint32_t seen = posted_;
      if (TakeAny(worker)) continue;
      if (stopping_) return;
      ++asleep_;
      if (!stopping_) Sleep(posted_, seen);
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
      // Where the loop narrowed, the worker has left it with calls still to take.
      if (!loop.Take(false, [this](uint32_t more) { ++posted_, WakeWorkers(more); })) return true;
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

// Whether a loop runs on its caller alone, as it does where the process may run one thread. One
// begun at a share of one still goes to the pool, which widens it as the sharers end their work.
bool RunsAlone() { return insideLoop || QM_PoolWidth() == 1; }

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

unsigned QM_PoolWidthNow(void) { return LoopWidth(); }

void QM_PoolShare(const unsigned* busy, unsigned cpus) {
  sharedCpus = cpus;
  sharedBusy = busy;
}

int QM_PoolRun(size_t count, void (*call)(void* context, size_t index), void* context) {
  if (RunsAlone()) return 0;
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
  if (RunsAlone()) return 0;
  return ThePool().TryRun(0, count, call, context) ? 1 : 0;
}

void QM_PoolSetThreadValue(void* value) { threadValue = value; }

void* QM_PoolThreadValue(void) { return threadValue; }
