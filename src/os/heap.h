// heap.h: how a program of ours gets its memory. Libraries leave that to their host.
#pragma once
#include <cstdint>
#include <span>

namespace quilmora::os {

// Lets the heap use large pages where the system offers them. A big model touches so much fresh
// memory that small pages cost more time than translating it. Call once, at the start.
void PrepareHeap();

// Lets the system take back the pages that lie wholly within `bytes`, which the caller owns and
// will not read again before it frees them: they would read as zeros.
void ReleasePages(std::span<std::uint8_t> bytes);

}  // namespace quilmora::os
