// count_threads.cpp: preloaded into a run, writes a line with the program's name to the file that
// QUILMORA_TEST_THREADS names each time a thread is started, in the run or in its children, and to
// the one that QUILMORA_TEST_PROCESSES names each time a program starts.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Only calls that a signal handler may make: a thread may be started anywhere.
void WriteName(const char* to) {
  char name[32] = {};
  if (const int comm = open("/proc/self/comm", O_RDONLY | O_CLOEXEC); comm >= 0) {
    [[maybe_unused]] const ssize_t got = read(comm, name, sizeof name - 1);
    close(comm);
  }
  if (const int file = open(to, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644); file >= 0) {
    [[maybe_unused]] const ssize_t put = write(file, name, std::strlen(name));
    close(file);
  }
}

[[gnu::constructor]] void CountStart() {
  if (const char* to = std::getenv("QUILMORA_TEST_PROCESSES")) WriteName(to);
}

}  // namespace

extern "C" [[gnu::visibility("default")]] int pthread_create(pthread_t* thread,
                                                             const pthread_attr_t* attributes,
                                                             void* (*start)(void*),
                                                             void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (const char* to = std::getenv("QUILMORA_TEST_THREADS")) WriteName(to);
  return next(thread, attributes, start, argument);
}
