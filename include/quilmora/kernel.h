/* kernel.h: the C interface of the B-rep kernel.
 *
 * Every call returns an error code, 0 for success, and a call that fails changes nothing.
 * Lengths are metres and angles radians. Arrays and strings that a call hands out are the caller's,
 * to be released with PK_MEMORY_free; an empty array is null. Where a call returns a count and an
 * array, the array pointer may be null to ask for the count alone. The kernel is single-threaded.
 */
#pragma once

#include <quilmora/kernel/attributes.h>
#include <quilmora/kernel/geometry.h>
#include <quilmora/kernel/modelling.h>
#include <quilmora/kernel/output.h>
#include <quilmora/kernel/parts.h>
#include <quilmora/kernel/session.h>
#include <quilmora/kernel/topology.h>
#include <quilmora/kernel/types.h>
