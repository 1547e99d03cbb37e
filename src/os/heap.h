// heap.h: how a program of ours gets its memory. Libraries leave that to their host.
#pragma once

namespace quilmora::os {

// Lets the heap use large pages where the system offers them. A big model touches so much fresh
// memory that small pages cost more time than translating it. Call once, at the start.
void PrepareHeap();

}  // namespace quilmora::os
