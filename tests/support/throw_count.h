// throw_count.h: how many exceptions this process has thrown, so that a test can show that normal
// work throws none. Counted at the unwinder, which every library's copy of the C++ runtime shares:
// a test program that calls these defines the unwinder's entry points ahead of the system's.
#pragma once

namespace quilmora::test {

// Throws and rethrows alike.
[[gnu::visibility("default")]] long ThrowsSoFar();
// Whether throws are counted at all: a sanitizer that takes the unwinder's calls first hides them.
[[gnu::visibility("default")]] bool CountsThrows();

}  // namespace quilmora::test
