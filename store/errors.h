// The store's own error numbers, set in errno (negative, so they never clash
// with the system's numbers, which the store also passes on).
#pragma once

// Block file layer.
constexpr int BERR_NOSLOT = -1;    // no free block-file slot
constexpr int BERR_ACCESS = -2;    // not open, or not open for the access needed
constexpr int BERR_RANGE = -5;     // offset + length beyond the block or header
constexpr int BERR_BLOCK = -6;     // block past the end, short read, no header, damaged
constexpr int BERR_FREELIST = -7;  // free list with header or block size below 4
constexpr int BERR_INTERNAL = -8;  // inconsistent cache, unexplained short write

// Record file layer.
constexpr int LSERR_NOSLOT = -21;
constexpr int LSERR_DAMAGED = -22;  // update flag set: interrupted insert or delete
constexpr int LSERR_MODE = -23;
constexpr int LSERR_LOCK = -25;
constexpr int LSERR_NOCUR = -26;
constexpr int LSERR_FIELD = -27;
constexpr int LSERR_INTERNAL = -29;

// Index file layer.
constexpr int BTERR_NOSLOT = -41;
constexpr int BTERR_DAMAGED = -42;  // update flag set: interrupted insert or delete
constexpr int BTERR_MODE = -43;
constexpr int BTERR_LOCK = -45;
constexpr int BTERR_NOTFOUND = -46;
constexpr int BTERR_EXISTS = -47;
constexpr int BTERR_INTERNAL = -49;

// Record layer.
constexpr int CBERR_NOSLOT = -61;
constexpr int CBERR_DAMAGED = -62;
constexpr int CBERR_MODE = -63;
constexpr int CBERR_LOCK = -64;
constexpr int CBERR_NOCUR = -65;
constexpr int CBERR_NOTKEYED = -66;
constexpr int CBERR_DUPLICATE = -67;
constexpr int CBERR_INTERNAL = -69;
