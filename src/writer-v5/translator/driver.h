// driver.h: one translation from start to end, and the look at a file that may precede it.
#pragma once
#include "writer-v5/translator/host.h"

namespace quilmora::writer {

// Returns a TVX_Result.
int RunWriterTranslation(Host& host);

// 1 if the transmit file holds an assembly, 0 if not, or a TVX_Result.
int ValidateInput(const os::Path& file, const os::Path& libraryFolder);

}  // namespace quilmora::writer
