// translating.cpp: pairs inputs with outputs, and shows progress.
#include "cli/translating.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <quilmora/interop.h>
#include <quilmora/kernel/session.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>

#include "cli/interrupts.h"
#include "common/pool/thread_pool.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "os/files.h"
#include "os/own_files.h"
#include "translation/output_names.h"

namespace quilmora::cli {
namespace {

// The callbacks are plain functions, so what they gather lives here.
std::vector<std::string> losses;
std::vector<std::string> notes;
// What a progress line is about: the input's name, and its place among the run's inputs.
std::string progressSubject;
bool quiet = false;  // Says only what failed or was lost.
// As a shell reports a process that a signal ended.
constexpr int kSignalled = 128;
// The time to stop that interrupts.h gives by default.
constexpr long kMicrosecondsToStop = 500'000;

void ClearProgress() {
  if (isatty(STDERR_FILENO)) fmt::print(stderr, "\r\x1B[K");
}

std::string Explain(int code, const os::Path& output) {
  switch (code) {
    case TVX_INPUT_NOT_FOUND:
      return "does not exist. Check its name and folder";
    case TVX_INPUT_NOT_READABLE:
      return "exists but cannot be read. Check its permissions";
    case TVX_BAD_OUTPUT_PATH:
    case TVX_OUTPUT_NOT_WRITTEN:
    case TVX_DOCUMENT_NOT_WRITTEN:
      return fmt::format("cannot write {}. Check its name, its folder and the free space",
                         output.native());
    case TVX_NO_MESSAGE_CATALOGUE:
    case TVX_NO_SCHEMA_FOLDER:
      return fmt::format("files are missing from {}. Install Quilmora again",
                         os::InstallationFolder().native());
    default:
      return fmt::format("could not be translated (error {}); it may be damaged", code);
  }
}

// Runs `translate` while the output's name is held, unless a file of that name may be replaced:
// of several runs that want one new name, one gets it and the others fail. A name that -o gave
// may be replaced once it stands, but not by a run that began when it did not.
ExitCode Reserved(const os::Path& output, bool replace, bool named,
                  const std::function<ExitCode()>& translate) {
  if (replace) return translate();
  os::NameReservation reservation;
  if (!HoldNewName(reservation, output, named)) return ExitCode::kFailed;
  return translate();
}

// A written file's key: its path in lower case, as a folder shared with Windows compares names.
std::string KeyOf(const os::Path& path) { return ToLower(path.lexically_normal().native()); }

// The files of `folder` with their identities, to tell afterwards which ones a translation made
// or replaced.
std::map<os::Path, std::pair<dev_t, ino_t>> ListFiles(const os::Path& folder) {
  std::map<os::Path, std::pair<dev_t, ino_t>> files;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    struct stat status {};
    if (lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
      files[folder / entry->path().filename()] = {status.st_dev, status.st_ino};
  }
  return files;
}

// `path` with the input's extension `kind` taken into its name, numbered if that is taken too.
os::Path NameWithKind(const os::Path& path, const std::string& kind,
                      const std::function<bool(const os::Path&)>& isTaken) {
  os::Path free = path;
  for (int number = 1; isTaken(free); ++number)
    free = os::Path(path).replace_filename(fmt::format("{}_{}{}{}", path.stem().native(), kind,
                                                       number > 1 ? fmt::format("_{}", number) : "",
                                                       path.extension().native()));
  return free;
}

// The first folder below `top` on the way to `file` that is a link, or nothing: through it the
// output would go outside the folder that the user gave.
std::optional<os::Path> LinkBelow(const os::Path& top, const os::Path& file) {
  os::Path folder = top;
  for (const os::Path& step : file.parent_path().lexically_relative(top)) {
    if (step == ".") continue;
    folder /= step;
    if (std::error_code error; std::filesystem::is_symlink(folder, error)) return folder;
  }
  return std::nullopt;
}

// Whether the process runs no thread but this one.
bool IsOnlyThread() {
  std::error_code error;
  std::size_t threads = 0;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error))
    ++threads;
  return !error && threads == 1;
}

// An input's turn: its output, what was said of it before it ran, and its outcome if it was
// refused before it ran.
struct Turn {
  os::Path file;
  bool named = false;  // By -o.
  std::string said;
  std::optional<ExitCode> refused;
  bool bringsParts = false;
  std::map<os::Path, std::pair<dev_t, ino_t>> before;
};

// What the inputs of a batch share, taken in their order.
struct Batch {
  const std::vector<InputFile>& inputs;
  const std::vector<translation::PlannedOutput>& plan;
  const std::vector<os::Path>& paths;
  bool overwrite;
  bool batch;  // Several inputs, or a folder.
  const TranslateFile& translate;
  const ExtensionOf& extensionOf;
  const KeptBefore& keptBefore;
  ExitCode result = ExitCode::kDone;
  // What this run has put in place, by key, and the input that it came from: a product brings
  // part files beside it, whose names a later input's output may want.
  std::map<std::string, os::Path> written;
  std::vector<os::Path> kept;  // The same files, as they were named.

  void SetSubject(std::size_t i) const {
    progressSubject = inputs.size() > 1 ? fmt::format("{} of {}, {}", i + 1, inputs.size(),
                                                      inputs[i].path.filename().native())
                                        : inputs[i].path.filename().native();
  }

  // Where input i goes, given what the inputs before it wrote.
  Turn Prepare(std::size_t i) const {
    const os::Path& input = inputs[i].path;
    Turn turn{.file = plan[i].path, .named = plan[i].named};
    const auto earlier = written.find(KeyOf(turn.file));
    if (earlier != written.end() && os::IsSameFile(earlier->second, input)) {
      turn.said = ReportLine(input, fmt::format("an earlier input was already written to {}. "
                                                "Translate this one by itself, with -o",
                                                turn.file.native()));
      turn.refused = ExitCode::kFailed;
      return turn;
    }
    if (earlier != written.end()) {
      // Another input's product took the name for one of its parts, which must stay its own.
      const os::Path wanted = turn.file;
      turn.file = NameWithKind(wanted, input.extension().native().substr(1),
                               [&](const os::Path& name) { return written.contains(KeyOf(name)); });
      const translation::PlannedOutput renamed[] = {{turn.file}};
      if (const auto problem = translation::CheckPlannedOutputs(paths, renamed, overwrite, batch)) {
        turn.said = ReportLine(problem->path, problem->text);
        turn.refused = ExitCode::kFailed;
        return turn;
      }
      if (!quiet)
        turn.said = ReportLine(
            input, fmt::format("is written to {}, since {} takes the name {}", turn.file.native(),
                               earlier->second.filename().native(), wanted.filename().native()));
    }
    turn.bringsParts = EndsWithIgnoringCase(turn.file.native(), ".CATProduct");
    if (turn.bringsParts) turn.before = ListFiles(turn.file.parent_path());
    return turn;
  }

  ExitCode Translate(std::size_t i, const Turn& turn) const {
    std::error_code error;
    return Reserved(turn.file,
                    overwrite || (turn.named && std::filesystem::exists(turn.file, error)),
                    turn.named, [&] { return translate(inputs[i].path, turn.file); });
  }

  // Counts input i's outcome; false once the run is to stop.
  bool Settle(std::size_t i, const Turn& turn, ExitCode outcome) {
    // A document that the signal caught is not finished, whatever the translator said; one that
    // it put in place whole before the signal came is.
    if (Interruption() && outcome == ExitCode::kFailed) return false;
    if (outcome != ExitCode::kFailed) {
      written.emplace(KeyOf(turn.file), inputs[i].path);
      kept.push_back(turn.file);
      if (turn.bringsParts)
        for (const auto& [path, identity] : ListFiles(turn.file.parent_path()))
          if (const auto was = turn.before.find(path);
              (was == turn.before.end() || was->second != identity) && path != turn.file) {
            written.emplace(KeyOf(path), inputs[i].path);
            kept.push_back(path);
          }
    }
    CountFinished(outcome != ExitCode::kFailed, outcome == ExitCode::kLoss);
    result = Worse(result, outcome);
    return !Interruption();
  }

  // Translates input i here, saying what it says as it goes; false once the run is to stop.
  bool TranslateHere(std::size_t i) {
    SetSubject(i);
    const Turn turn = Prepare(i);
    fmt::print(stderr, "{}", turn.said);
    const ExitCode outcome = turn.refused ? *turn.refused : Translate(i, turn);
    progressSubject.clear();
    return Settle(i, turn, outcome);
  }

  void TranslateInTurn() {
    for (std::size_t i = 0; i < inputs.size() && !Interruption(); ++i)
      if (!TranslateHere(i)) break;
  }
};

// The children that translate now, for the signal handler to pass a signal on to.
std::array<std::atomic<pid_t>, kMostJobs> children{};

extern "C" int PassOnSignal(int /*flag*/) {
  for (const std::atomic<pid_t>& child : children)
    if (const pid_t pid = child.load(); pid > 0) kill(pid, Interruption());
  return 0;
}

// The run ends at once: so does each worker, as a second signal makes it, with its files.
extern "C" void EndWorkers() {
  const int signal = Interruption() != 0 ? Interruption() : SIGTERM;
  for (const std::atomic<pid_t>& child : children)
    if (const pid_t pid = child.load(); pid > 0) kill(pid, signal);
  for (const std::atomic<pid_t>& child : children)
    if (const pid_t pid = child.load(); pid > 0)
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
}

// Bytes in frames: a kind, an input's number and a length, then as many bytes.
void PutNumber(std::string& bytes, std::uint64_t number) {
  bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void PutText(std::string& bytes, std::string_view text) {
  PutNumber(bytes, text.size());
  bytes.append(text);
}

// Takes a number, or a text, from the front of `bytes`; false if they are too few.
bool TakeNumber(std::string_view& bytes, std::uint64_t& number) {
  if (bytes.size() < sizeof number) return false;
  std::memcpy(&number, bytes.data(), sizeof number);
  bytes.remove_prefix(sizeof number);
  return true;
}

bool TakeText(std::string_view& bytes, std::string_view& text) {
  std::uint64_t size = 0;
  if (!TakeNumber(bytes, size) || bytes.size() < size) return false;
  text = bytes.substr(0, size);
  bytes.remove_prefix(size);
  return true;
}

// A worker, or a parent, that is gone fails the write to its pipe: it must not stop the run as a
// reader of its output that went away does, so the signal that the write brings is taken here.
bool WriteAll(int fd, std::string_view bytes) {
  sigset_t pipeSignal, earlier;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &earlier);
  bool whole = true;
  while (whole && !bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put < 0 && errno == EPIPE) {
        constexpr timespec kNoWait{};
        sigtimedwait(&pipeSignal, nullptr, &kNoWait);
      }
      whole = false;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
  return whole;
}

// Reads `size` bytes, unless the pipe ends or a signal stops the run.
bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR && !Interruption()) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// What a file that stands for standard output or error holds, which it then forgets.
std::string TakeFile(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) < 0) text.clear();
  return text;
}

// To a worker: translate, or find an extension; from it: progress, an outcome, an extension.
constexpr char kTranslate = 'T', kFindExtension = 'E', kProgress = 'P', kResult = 'R';
// The frame's kind, the input's number and the length of what follows.
constexpr std::size_t kHead = 1 + 2 * sizeof(std::uint64_t);

std::string Frame(char kind, std::size_t input, std::string_view body) {
  std::string frame(1, kind);
  PutNumber(frame, input);
  PutText(frame, body);
  return frame;
}

// A worker's pipe to its parent, for ShowProgress; -1 in a run of its own.
int workerPipe = -1;
std::size_t workerInput = 0;  // The input that the worker translates.

// Translates the inputs of a batch `most` at once, each worker a fork of this process that
// translates the inputs that it is given in turn, as a run of them all would, its loops taking
// their share of the CPUs; their messages are given in the inputs' order. An input waits for those
// before it that could change its output's name: a product, whose parts may take it, and an input
// of the same output.
class Jobs {
 public:
  Jobs(Batch& batch, unsigned most, unsigned cpus)
      : batch_(batch), most_(most), cpus_(cpus), own_(Cancel()), jobs_(batch.inputs.size()) {
    // The workers count themselves here while they work, and share the CPUs by it.
    void* shared =
        mmap(nullptr, sizeof(unsigned), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    busy_ = shared == MAP_FAILED ? nullptr : static_cast<unsigned*>(shared);
    // A signal is passed on to the workers, which are not in the terminal's group, so that each
    // gets it once; they stop in their own time, within the parent's.
    constexpr long kMicrosecondsForWorkers = 900'000;
    SetCancel(PassOnSignal);
    SetEnd(EndWorkers);
    SetTimeToStop(kMicrosecondsForWorkers);
  }
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  ~Jobs() {
    SetEnd(nullptr);
    for (Worker& worker : workers_) Dismiss(worker);
    SetCancel(own_);
    if (busy_ != nullptr) munmap(busy_, sizeof(unsigned));
  }

  // Each input's output's extension, or an empty one where no worker found it.
  void FindExtensions(std::vector<std::string>& found) {
    found.assign(jobs_.size(), {});
    found_ = &found;
    for (std::size_t next = 0; next < found.size() && !Interruption();) {
      if (Worker* worker = IdleWorker()) {
        Take(*worker, next);
        worker->probing = true;
        if (!WriteAll(worker->tasks, Frame(kFindExtension, next, {}))) Lost(*worker);
        ++next;
      } else if (std::ranges::none_of(workers_, [](const Worker& w) { return w.pid > 0; })) {
        break;
      } else {
        Wait();
      }
    }
    while (std::ranges::any_of(workers_, [](const Worker& w) { return w.input != kIdle; })) Wait();
    found_ = nullptr;
  }

  void Run() {
    const std::size_t count = jobs_.size();
    const std::vector<std::size_t> order = Order();
    for (std::size_t next = 0; done_ < count;) {
      while (!Interruption() && next < count && MayStart(order[next])) {
        if (Worker* worker = IdleWorker()) {
          Start(order[next++], *worker);
        } else if (std::ranges::none_of(workers_, [](const Worker& w) { return w.pid > 0; })) {
          FinishHere();
          return;
        } else {
          break;
        }
      }
      while (done_ < count && jobs_[done_].ended) Release(done_++);
      if (std::ranges::any_of(workers_, [](const Worker& w) { return w.input != kIdle; }))
        Wait();
      else if (Interruption())
        break;
    }
  }

 private:
  struct Job {
    Turn turn;
    std::string texts[2];  // Standard output and error.
    std::string progress;  // The last line of it.
    bool started = false;
    bool ended = false;
    bool byWorker = false;
    ExitCode outcome = ExitCode::kFailed;
  };

  struct Worker {
    pid_t pid = -1;
    std::size_t slot = 0;
    int tasks = -1;    // To it.
    int results = -1;  // From it.
    std::string received;
    std::size_t input = kIdle;
    bool probing = false;      // For the input's extension.
    std::size_t keptSent = 0;  // Of the batch's kept files, those that it was told of.
  };
  static constexpr std::size_t kIdle = std::numeric_limits<std::size_t>::max();

  // Whether input i may start now: nothing before it that is still to end could change its
  // output's name.
  bool MayStart(std::size_t i) const {
    if (apart_) return true;
    const os::Path& file = batch_.plan[i].path;
    if (EndsWithIgnoringCase(file.native(), ".CATProduct") || batch_.written.contains(KeyOf(file)))
      return done_ == i;
    for (std::size_t j = done_; j < i; ++j)
      if (!jobs_[j].started || jobs_[j].turn.bringsParts ||
          KeyOf(jobs_[j].turn.file) == KeyOf(file))
        return false;
    return true;
  }

  // A worker with nothing to do, started if there are fewer than the most; null if none is free.
  Worker* IdleWorker() {
    for (Worker& worker : workers_)
      if (worker.pid > 0 && worker.input == kIdle) return &worker;
    const auto alive = std::ranges::count_if(workers_, [](const Worker& w) { return w.pid > 0; });
    if (alive >= static_cast<std::ptrdiff_t>(most_)) return nullptr;
    Worker& worker = *std::ranges::find_if(workers_, [](const Worker& w) { return w.pid <= 0; });
    return Fork(worker) ? &worker : nullptr;
  }

  // Where no process is to be had: input i here, as the inputs in turn go, once those before it
  // have been given, which no worker holds.
  // Where no process is to be had: the inputs that no worker took go here, in turn.
  void FinishHere() {
    for (; done_ < jobs_.size() && !Interruption(); ++done_)
      if (jobs_[done_].started)
        Release(done_);
      else if (!batch_.TranslateHere(done_))
        break;
  }

  // The order in which the inputs start: where none can change another's output, the largest
  // first, so that the last to end are small; else their own.
  std::vector<std::size_t> Order() {
    std::vector<std::size_t> order(jobs_.size());
    std::iota(order.begin(), order.end(), 0);
    std::set<std::string> keys;
    for (const translation::PlannedOutput& planned : batch_.plan)
      if (EndsWithIgnoringCase(planned.path.native(), ".CATProduct") ||
          !keys.insert(KeyOf(planned.path)).second)
        return order;
    apart_ = true;
    std::vector<std::uintmax_t> sizes;
    for (const InputFile& input : batch_.inputs) {
      std::error_code unknown;
      const std::uintmax_t size = std::filesystem::file_size(input.path, unknown);
      sizes.push_back(unknown ? 0 : size);
    }
    std::ranges::stable_sort(order, std::greater<>(), [&](std::size_t i) { return sizes[i]; });
    return order;
  }

  bool Fork(Worker& worker) {
    int tasks[2], results[2];
    if (!IsOnlyThread() || pipe2(tasks, O_CLOEXEC) != 0) return false;
    if (pipe2(results, O_CLOEXEC) != 0) {
      close(tasks[0]);
      close(tasks[1]);
      return false;
    }
    // The worker takes the signals only once it has left the terminal's group, and no signal is
    // passed on to it before it is known.
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, &before);
    const pid_t parent = getpid();
    const pid_t pid = Interruption() ? -1 : fork();
    if (pid == 0) {
      // Killed with its parent, whose run it is part of: a later run then removes what it left.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) std::_Exit(kSignalled + SIGKILL);
      // Its files carry the parent's number, so that they are known for left behind as soon as
      // the run is gone, whether or not the worker has been waited for.
      setenv(os::kRunProcessVariable, std::to_string(parent).c_str(), 1);
      close(tasks[1]);
      close(results[0]);
      Serve(tasks[0], results[1], before);
    }
    close(tasks[0]);
    close(results[1]);
    if (pid < 0) {
      close(tasks[1]);
      close(results[0]);
    } else {
      setpgid(pid, pid);
      worker = {.pid = pid, .tasks = tasks[1], .results = results[0]};
      while (children[worker.slot].load() > 0) ++worker.slot;
      children[worker.slot] = pid;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return pid > 0;
  }

  // The worker's life: an input at a time, until the parent closes its pipe or a signal comes.
  [[noreturn]] void Serve(int tasks, int results, const sigset_t& before) {
    setpgid(0, 0);
    for (const Worker& other : workers_)
      for (const int fd : {other.tasks, other.results})
        if (fd >= 0) close(fd);
    for (std::atomic<pid_t>& child : children) child = 0;
    SaidLastLine();
    SetEnd(nullptr);
    SetCancel(own_);
    SetTimeToStop(kMicrosecondsToStop);
    if (busy_ != nullptr)
      QM_PoolShare(busy_, cpus_);
    else
      QM_PoolShare(&most_, cpus_);
    // What the inputs say goes to files, which are taken after each.
    const int said[2] = {memfd_create("output", MFD_CLOEXEC), memfd_create("errors", MFD_CLOEXEC)};
    if (said[0] < 0 || said[1] < 0 || dup2(said[0], STDOUT_FILENO) < 0 ||
        dup2(said[1], STDERR_FILENO) < 0)
      std::_Exit(static_cast<int>(ExitCode::kFailed));
    workerPipe = showsProgress_ ? results : -1;
    // A child for the mesher costs a start, which the worker's next inputs need not pay again.
    PK_SESSION_set_keep_meshing_children(true);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    for (;;) {
      char head[kHead];
      std::uint64_t input = 0, size = 0;
      std::string_view read(head, sizeof head);
      if (!ReadAll(tasks, head, sizeof head)) break;
      read.remove_prefix(1);
      TakeNumber(read, input);
      TakeNumber(read, size);
      std::string body(size, '\0');
      if (!ReadAll(tasks, body.data(), body.size()) || input >= batch_.inputs.size()) break;
      if (head[0] == kFindExtension) {
        const std::string_view extension = batch_.extensionOf(batch_.inputs[input].path);
        if (!WriteAll(results, Frame(kFindExtension, input, extension)) || Interruption()) break;
        continue;
      }
      std::string_view fields = body;
      std::string_view file, kept;
      std::uint64_t named = 0;
      TakeText(fields, file);
      TakeNumber(fields, named);
      while (TakeText(fields, kept))
        if (batch_.keptBefore) batch_.keptBefore(os::Path(kept));
      const Turn turn{.file = os::Path(file), .named = named != 0};
      workerInput = input;
      batch_.SetSubject(input);
      const ExitCode outcome = batch_.Translate(input, turn);
      progressSubject.clear();
      std::fflush(nullptr);
      std::string result;
      PutNumber(result, static_cast<std::uint64_t>(outcome));
      PutText(result, TakeFile(STDOUT_FILENO));
      PutText(result, TakeFile(STDERR_FILENO));
      if (!WriteAll(results, Frame(kResult, input, result)) || Interruption()) break;
    }
    // Waited for, so that their time counts in the run's.
    PK_SESSION_set_keep_meshing_children(false);
    // Without the exit's handlers, as the run that it stands for leaves what it holds.
    std::_Exit(Interruption() ? kSignalled + Interruption() : 0);
  }

  void Start(std::size_t i, Worker& worker) {
    Job& job = jobs_[i];
    job.turn = batch_.Prepare(i);
    job.started = true;
    if (job.turn.refused) {
      job.outcome = *job.turn.refused;
      job.ended = true;
      return;
    }
    std::string body;
    PutText(body, job.turn.file.native());
    PutNumber(body, job.turn.named ? 1 : 0);
    for (; worker.keptSent < batch_.kept.size(); ++worker.keptSent)
      PutText(body, batch_.kept[worker.keptSent].native());
    job.byWorker = true;
    Take(worker, i);
    if (!WriteAll(worker.tasks, Frame(kTranslate, i, body))) Lost(worker);
  }

  // The worker works on input i, or on none.
  void Take(Worker& worker, std::size_t i) {
    if ((worker.input == kIdle) != (i == kIdle) && busy_ != nullptr)
      __atomic_fetch_add(busy_, i == kIdle ? -1U : 1U, __ATOMIC_RELAXED);
    worker.input = i;
  }

  // A worker that ended without a word on the input that it had.
  void Lost(Worker& worker) {
    int status = 0;
    Dismiss(worker, &status);
    const std::size_t input = worker.input;
    Take(worker, kIdle);
    if (input == kIdle || std::exchange(worker.probing, false)) return;
    Job& job = jobs_[input];
    job.ended = true;
    if (!Interruption())
      job.texts[1] += ReportLine(
          batch_.inputs[&job - jobs_.data()].path,
          WIFSIGNALED(status)
              ? fmt::format("could not be translated: the process translating it was ended by "
                            "signal {}",
                            WTERMSIG(status))
              : std::string("could not be translated: the process translating it ended first"));
  }

  // Ends a worker's pipes and waits for it.
  void Dismiss(Worker& worker, int* status = nullptr) {
    if (worker.pid <= 0) return;
    for (int* fd : {&worker.tasks, &worker.results}) {
      close(*fd);
      *fd = -1;
    }
    int ended = 0;
    while (waitpid(worker.pid, &ended, 0) < 0 && errno == EINTR) {
    }
    if (status) *status = ended;
    children[worker.slot] = 0;
    worker.pid = 0;
  }

  // Reads what the workers have sent until one of them is done, or a signal comes.
  void Wait() {
    std::vector<pollfd> polled;
    std::vector<Worker*> owners;
    for (Worker& worker : workers_)
      if (worker.pid > 0 && worker.input != kIdle) {
        polled.push_back({.fd = worker.results, .events = POLLIN});
        owners.push_back(&worker);
      }
    // Often enough to see a signal that came between the check and the poll.
    constexpr int kMilliseconds = 100;
    if (polled.empty() || poll(polled.data(), polled.size(), kMilliseconds) <= 0) return;
    for (std::size_t p = 0; p < polled.size(); ++p) {
      if (polled[p].revents == 0) continue;
      Worker& worker = *owners[p];
      char buffer[65536];
      const ssize_t got = read(worker.results, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        Lost(worker);
        continue;
      }
      worker.received.append(buffer, static_cast<std::size_t>(got));
      TakeFrames(worker);
    }
    ShowProgressOf(done_);
  }

  void TakeFrames(Worker& worker) {
    std::string_view left = worker.received;
    for (;;) {
      std::string_view frame = left;
      std::uint64_t input = 0;
      std::string_view body;
      if (frame.empty()) break;
      const char kind = frame.front();
      frame.remove_prefix(1);
      if (!TakeNumber(frame, input) || !TakeText(frame, body) || input >= jobs_.size()) break;
      left = frame;
      if (kind == kFindExtension) {
        if (found_ != nullptr) (*found_)[input] = body;
        Take(worker, kIdle);
        worker.probing = false;
        continue;
      }
      Job& job = jobs_[input];
      if (kind == kProgress) {
        job.progress = body;
        continue;
      }
      std::uint64_t outcome = 0;
      std::string_view out, err;
      if (!TakeNumber(body, outcome) || !TakeText(body, out) || !TakeText(body, err)) continue;
      for (const ExitCode known : {ExitCode::kDone, ExitCode::kFailed, ExitCode::kLoss})
        if (outcome == static_cast<std::uint64_t>(known)) job.outcome = known;
      job.texts[0] = out;
      job.texts[1] = err;
      job.ended = true;
      Take(worker, kIdle);
    }
    worker.received.erase(0, worker.received.size() - left.size());
  }

  void ShowProgressOf(std::size_t i) {
    if (i >= jobs_.size() || jobs_[i].progress.empty() || jobs_[i].progress == shown_) return;
    shown_ = jobs_[i].progress;
    fmt::print(stderr, "\r\x1B[K{}", shown_);
  }

  // Gives input i's messages, as its turn would have, and counts it.
  void Release(std::size_t i) {
    Job& job = jobs_[i];
    if (job.byWorker) {
      // Its last progress, which the turn of an input before it kept from view.
      ShowProgressOf(i);
      if (!shown_.empty()) ClearProgress();
      shown_.clear();
    }
    fmt::print(stderr, "{}{}", job.turn.said, job.texts[1]);
    fmt::print("{}", job.texts[0]);
    std::fflush(stdout);
    job.texts[0].clear();
    job.texts[1].clear();
    // After a signal, the inputs that ended whole are counted still.
    batch_.Settle(i, job.turn, job.outcome);
  }

  Batch& batch_;
  const unsigned most_;
  const unsigned cpus_;
  unsigned* busy_ = nullptr;  // The workers at work, in a word that they share.
  const bool showsProgress_ = isatty(STDERR_FILENO) && !quiet;
  const CancelFunction own_;
  std::vector<Job> jobs_;
  std::vector<std::string>* found_ = nullptr;  // The extensions found, while they are sought.
  std::array<Worker, kMostJobs> workers_{};
  bool apart_ = false;    // No input can change another's output.
  std::size_t done_ = 0;  // The first input whose messages are not given.
  std::string shown_;     // The progress on the terminal.
};

}  // namespace

os::Path OutsideOwnNames(const os::Path& relative) {
  os::Path outside;
  for (const os::Path& name : relative) {
    outside /= os::OutsideOwnName(name.native());
  }
  return outside;
}

bool RefusedAsOwnName(const os::Path& named, std::string_view option) {
  // A folder on the way counts as much as the file: a later run in the folder above would take
  // it for a dead run's and remove it with all it holds.
  const auto own = std::ranges::find_if(
      named, [](const os::Path& part) { return os::BeginsAsOwnName(part.native()); });
  if (own == named.end()) return false;
  Report(named, fmt::format("\"{}\" is a name that begins with \"{}\", which is the program's own, "
                            "and a later run would remove it. Choose another name with {}",
                            own->native(), os::kOwnPrefix, option));
  return true;
}

bool HoldNewName(os::NameReservation& reservation, const os::Path& output, bool named) {
  const std::error_code error = reservation.Take(output);
  if (!error) return true;
  if (error == std::errc::file_exists)
    Report(output, named ? "was made by another run meanwhile"
                         : "exists already, made by another run meanwhile; --overwrite "
                           "replaces it");
  else if (error == std::errc::device_or_resource_busy)
    Report(output, "is being written by another run. Choose another name with -o");
  else
    Report(output,
           fmt::format("cannot be written: {}. Check its folder's permissions", error.message()));
  return false;
}

std::optional<InputList> ListInputs(std::span<const os::Path> given, bool recursive,
                                    std::span<const std::string_view> kinds) {
  InputList list{.batch = given.size() > 1};
  std::vector<InputFile>& files = list.files;
  bool failed = false;
  for (const os::Path& input : given) {
    std::error_code error;
    if (!std::filesystem::is_directory(input, error)) {
      files.push_back({input, input.filename()});
      continue;
    }
    list.batch = true;
    const auto isWanted = [&](const std::filesystem::directory_entry& entry) {
      std::error_code ignored;
      return entry.is_regular_file(ignored) &&
             std::ranges::any_of(kinds, [&](std::string_view kind) {
               return EqualsIgnoringCase(entry.path().extension().native(), kind);
             });
    };
    std::vector<InputFile> found;
    const auto take = [&](auto& walk) {
      for (; !error && walk != std::decay_t<decltype(walk)>(); walk.increment(error))
        if (isWanted(*walk))
          found.push_back({walk->path(), walk->path().lexically_relative(input)});
    };
    if (recursive) {
      std::filesystem::recursive_directory_iterator walk(input, error);
      take(walk);
    } else {
      std::filesystem::directory_iterator walk(input, error);
      take(walk);
    }
    if (error) {
      Report(input, fmt::format("is a folder that cannot be read: {}. Check that you may list it",
                                error.message()));
      failed = true;
      continue;
    }
    if (found.empty()) {
      Report(input, fmt::format("is a folder without {} files{}", fmt::join(kinds, ", "),
                                recursive ? "" : "; --recursive also looks in its subfolders"));
      failed = true;
      continue;
    }
    std::ranges::sort(found, {}, &InputFile::path);
    files.insert(files.end(), found.begin(), found.end());
  }
  if (failed) return std::nullopt;
  return list;
}

ExitCode TranslateEach(const InputList& list, const os::Path& output, bool overwrite,
                       std::span<const std::string_view> extensions, const TranslateFile& translate,
                       const ExtensionOf& extensionOf, unsigned jobs,
                       const KeptBefore& keptBefore) {
  const std::vector<InputFile>& inputs = list.files;
  const bool batch = list.batch;
  std::vector<os::Path> paths;
  std::vector<translation::PlannedOutput> plan;
  Batch run{.inputs = inputs,
            .plan = plan,
            .paths = paths,
            .overwrite = overwrite,
            .batch = batch,
            .translate = translate,
            .extensionOf = extensionOf,
            .keptBefore = keptBefore};
  std::error_code error;
  // A name without an extension that does not exist yet is a folder to make.
  const bool intoFolder = output.empty() || std::filesystem::is_directory(output, error) ||
                          (!std::filesystem::exists(output, error) && !output.has_extension());
  if (RefusedAsOwnName(output, "-o")) return ExitCode::kUsage;
  if (!intoFolder) {
    if (batch) {
      Report(output, "with several inputs, or a folder, the output must be a folder");
      return ExitCode::kUsage;
    }
    const auto isItsExtension = [&](std::string_view extension) {
      return EqualsIgnoringCase(output.extension().native(), extension);
    };
    if (!std::ranges::any_of(extensions, isItsExtension)) {
      Report(output, fmt::format("the output must be a folder, or end in {}",
                                 fmt::join(extensions, " or ")));
      return ExitCode::kUsage;
    }
  }

  // Workers are forked before anything here starts a thread, and find the extensions too.
  const unsigned allowed = QM_ThreadsAllowed();
  const unsigned most =
      std::min<std::size_t>(jobs == 0 ? allowed : std::min(jobs, kMostJobs), inputs.size());
  std::optional<Jobs> workers;
  if (most > 1 && IsOnlyThread()) workers.emplace(run, most, allowed);
  std::vector<std::string> extensionsOf(inputs.size(), std::string(extensions[0]));
  if (intoFolder && extensionOf) {
    if (workers) workers->FindExtensions(extensionsOf);
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (!workers || extensionsOf[i].empty()) extensionsOf[i] = extensionOf(inputs[i].path);
  }

  // The whole plan is checked first, so that a refused output leaves every file as it was.
  // Each output's path in lower case, as a folder shared with Windows compares names, and its
  // input.
  std::map<std::string, const InputFile*> taken;
  // Said only once the plan may run: a refused run writes nothing under any name.
  std::vector<std::pair<os::Path, std::string>> renamedNotes;
  for (const InputFile& input : inputs) {
    paths.push_back(input.path);
    if (!intoFolder) {
      plan.push_back({output, true});
      continue;
    }
    const std::string& extension = extensionsOf[&input - inputs.data()];
    const os::Path name = os::Path(input.name).replace_extension(extension);
    const os::Path path = output / OutsideOwnNames(name);
    if (path != output / name)
      renamedNotes.emplace_back(
          input.path, fmt::format("is written to {}: a name that begins with \"{}\" is the "
                                  "program's own",
                                  path.native(), os::kOwnPrefix));
    os::Path free = path;
    // Inputs that differ only in their extension, such as a part and a product of one name: the
    // second takes its extension into its name.
    // The same input given twice is refused when its turn comes.
    const auto clash = taken.find(ToLower(free.native()));
    if (clash != taken.end() && !os::IsSameFile(clash->second->path, input.path)) {
      const os::Path& first = clash->second->path;
      free = NameWithKind(
          path, input.path.extension().native().substr(1),
          [&](const os::Path& name) { return taken.contains(ToLower(name.native())); });
      renamedNotes.emplace_back(
          input.path, fmt::format("is written to {}, since {} takes the name {}", free.native(),
                                  first.filename().native(), path.filename().native()));
    }
    taken.emplace(ToLower(free.native()), &input);
    if (const auto link = LinkBelow(output, free)) {
      Report(*link, fmt::format("is a link, through which {} would be written outside {}. Remove "
                                "it, or choose another output folder",
                                free.filename().native(),
                                output.empty() ? "the current folder" : output.native()));
      return ExitCode::kFailed;
    }
    plan.push_back({free});
  }
  if (const auto problem = translation::CheckPlannedOutputs(paths, plan, overwrite, batch)) {
    // What dead runs left there goes all the same, as a run that writes would remove it.
    std::set<os::Path> folders;
    for (const translation::PlannedOutput& planned : plan)
      folders.insert(planned.path.has_parent_path() ? planned.path.parent_path() : ".");
    for (const os::Path& folder : folders)
      if (std::filesystem::is_directory(folder, error)) os::RemoveLeftoversOnce(folder);
    Report(problem->path, problem->text);
    if (batch)
      fmt::print(stderr,
                 "0 of {} inputs translated: the run was refused before it wrote anything\n",
                 inputs.size());
    return ExitCode::kFailed;
  }
  if (!quiet)
    for (const auto& [input, note] : renamedNotes) Report(input, note);
  // Missing folders are made, as the host's runs make theirs.
  for (const translation::PlannedOutput& planned : plan) {
    const os::Path folder = planned.path.parent_path();
    // A run that is stopped removes those that it left empty.
    if (const std::error_code failed = os::MakeFolders(folder))
      return Fail(folder, fmt::format("the output folder cannot be made: {}", failed.message()));
  }

  SetBatchSize(static_cast<int>(inputs.size()));
  if (workers) {
    workers->Run();
    // Their exits are part of the run's, which a signal may still stop.
    workers.reset();
  } else {
    if (batch) PK_SESSION_set_keep_meshing_children(true);
    run.TranslateInTurn();
    PK_SESSION_set_keep_meshing_children(false);
  }
  IgnoreLateSignals();
  if (batch || Interruption()) fmt::print(stderr, "{}\n", BatchSummary());
  SaidLastLine();
  return run.result;
}

ExitCode RunTranslator(const os::Path& input, const os::Path& output,
                       const std::function<int()>& translate,
                       const std::function<std::string(int code)>& explain) {
  for (const os::Path& path : {input, output})
    if (path.native().size() >= TVX_PATH_SIZE)
      return Fail(path, fmt::format("the path is longer than {} bytes. Run the command from a "
                                    "folder nearer to it",
                                    TVX_PATH_SIZE - 1));
  // The file that the output replaces is held open, with no name of its own, until the output is
  // whole, so that a run stopped meanwhile can put it back, and one killed leaves nothing of it. A
  // link is held as a link.
  std::error_code error;
  const int earlier = open(output.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  const os::Path restore = earlier >= 0 ? os::DraftNameBeside(output) : os::Path();
  SetUndo(output, earlier, restore);
  const ScopeExit forget([&] {
    SetUndo({});
    if (earlier >= 0) close(earlier);
  });
  losses.clear();
  notes.clear();
  const int code = translate();
  ClearProgress();
  // What the translator had when the signal came may be cut short, so the earlier file returns. A
  // product is the exception: its writer refuses one that a signal reached, so one that it wrote
  // is whole, and removing it would leave its part files without it.
  const bool wholeProduct = code == TVX_OK && EndsWithIgnoringCase(output.native(), ".CATProduct");
  if (Interruption() && !wholeProduct) {
    SetUndo({});
    if (earlier >= 0)
      PutBack(earlier, restore.c_str(), output.c_str());
    else if (code == TVX_OK)
      std::filesystem::remove(output, error);
    return ExitCode::kFailed;
  }
  if (!quiet)
    for (const std::string& note : notes) Report(input, note);
  // The same loss of several entities is said once, with how often: a damaged record that many
  // bodies share would fill the screen.
  std::vector<std::pair<std::string_view, int>> told;
  for (const std::string& loss : losses) {
    const auto same =
        std::ranges::find(told, std::string_view(loss), &decltype(told)::value_type::first);
    if (same != told.end())
      ++same->second;
    else
      told.emplace_back(loss, 1);
  }
  for (const auto& [loss, times] : told)
    Report(input, times > 1 ? fmt::format("{} ({} times)", loss, times) : std::string(loss));
  if (code == TVX_NOTHING_TO_TRANSLATE && !losses.empty())
    return Fail(input, "none of its geometry could be translated");
  if (code != TVX_OK) {
    const std::string particular = explain(code);
    return Fail(input, particular.empty() ? Explain(code, output) : particular);
  }
  fmt::print("{}\n", output.native());
  return losses.empty() ? ExitCode::kDone : ExitCode::kLoss;
}

// The libraries name the entity in the text; its number means nothing to a user.
void NoteLoss(int /*entity*/, const char* text) { losses.emplace_back(text); }

void NoteLeftOut(const char* text) { notes.emplace_back(text); }

void SetQuiet() { quiet = true; }

void ShowProgress(const char* text, int done, int total) {
  if (quiet) return;
  const std::string line =
      fmt::format("{}{}{}", progressSubject.empty() ? "" : progressSubject + ": ", text,
                  total > 0 ? fmt::format(" {}/{}", done, total) : "");
  // A worker's frame is written at once, whole, so that it never runs into another's.
  if (workerPipe >= 0) {
    constexpr std::size_t kWhole = PIPE_BUF - kHead;
    const std::string frame = Frame(kProgress, workerInput, line.substr(0, kWhole));
    [[maybe_unused]] const ssize_t put = write(workerPipe, frame.data(), frame.size());
    return;
  }
  static const bool isTerminal = isatty(STDERR_FILENO);
  if (!isTerminal) return;
  constexpr const char* kClearLine = "\r\x1B[K";
  fmt::print(stderr, "{}{}", kClearLine, line);
}

os::Library LoadInstalled(std::string_view name) {
  os::Library library(os::LibraryPath(name));
  if (!library) throw std::runtime_error("the installation is damaged: " + library.GetError());
  return library;
}

const os::Library& LoadTranslator(std::string_view name) {
  // Never unloaded: the exit unmaps a library anyway, and unloading it first only repeats that.
  static auto& loaded = *new std::map<std::string, os::Library, std::less<>>;
  if (const auto found = loaded.find(name); found != loaded.end()) return found->second;
  // The reader is built into the program, so that an import loads no library of its own.
  return loaded.emplace(name, name == "Ambrisk" ? os::Library::Program() : LoadInstalled(name))
      .first->second;
}

}  // namespace quilmora::cli
