/* export.h: marks a function as part of a library's C interface. */
#pragma once

#ifdef __cplusplus
#define QUILMORA_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define QUILMORA_EXPORT extern
#endif
