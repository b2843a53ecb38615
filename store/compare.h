// Comparison functions of the record layer, one per field type code, and the
// comparison of record positions. Each takes two field values (read with
// unaligned little-endian loads) and the field length, and returns a
// negative number, 0 or a positive number.
#pragma once

#include <cstddef>

using cbcmp_fn = int (*)(const void* a, const void* b, std::size_t length);

constexpr int kFieldTypes = 27;

// Indexed by type code 0 to 26 (see record_store.h for the codes).
extern const cbcmp_fn cbcmpv[kFieldTypes];

// Two 32-bit record positions, unsigned.
int cbrposcmp(const void* a, const void* b, std::size_t length);
