// Field comparisons: signed and unsigned integers of 1, 2 and 4 bytes,
// IEEE floats and doubles, 10-byte extended reals, far pointers (offset word
// only), bounded strings (plain and case-blind) and raw bytes. Array types
// compare element by element, the first difference deciding. A field shorter
// than one element of its type compares as raw bytes, so nothing is ever
// read past the field.
#include "store/compare.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "bytes/little_endian.h"

namespace {

using le::get16;
using le::get32;
using le::get64;

template <class T>
int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Floating values in a total order: NaN after every number, NaNs equal, so
// that an index stays sorted whatever the field holds.
template <class T>
int order_real(T a, T b) {
    bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return order(na, nb);
    return order(a, b);
}

int raw_bytes(const void* a, const void* b, std::size_t length) {
    int c = std::memcmp(a, b, length);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

struct S8 {
    static constexpr std::size_t width = 1;
    static int cmp(const unsigned char* a, const unsigned char* b) {
        return order(static_cast<int8_t>(*a), static_cast<int8_t>(*b));
    }
};
struct U8 {
    static constexpr std::size_t width = 1;
    static int cmp(const unsigned char* a, const unsigned char* b) { return order(*a, *b); }
};
struct S16 {
    static constexpr std::size_t width = 2;
    static int cmp(const unsigned char* a, const unsigned char* b) {
        return order(static_cast<int16_t>(get16(a)), static_cast<int16_t>(get16(b)));
    }
};
struct U16 {
    static constexpr std::size_t width = 2;
    static int cmp(const unsigned char* a, const unsigned char* b) { return order(get16(a), get16(b)); }
};
struct S32 {
    static constexpr std::size_t width = 4;
    static int cmp(const unsigned char* a, const unsigned char* b) {
        return order(static_cast<int32_t>(get32(a)), static_cast<int32_t>(get32(b)));
    }
};
struct U32 {
    static constexpr std::size_t width = 4;
    static int cmp(const unsigned char* a, const unsigned char* b) { return order(get32(a), get32(b)); }
};
struct F32 {
    static constexpr std::size_t width = 4;
    static float value(const unsigned char* p) {
        uint32_t bits = get32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    static int cmp(const unsigned char* a, const unsigned char* b) { return order_real(value(a), value(b)); }
};
struct F64 {
    static constexpr std::size_t width = 8;
    static double value(const unsigned char* p) {
        uint64_t bits = get64(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    static int cmp(const unsigned char* a, const unsigned char* b) { return order_real(value(a), value(b)); }
};
// 80-bit extended real: 64-bit mantissa with explicit integer bit, then a
// 15-bit biased exponent and the sign.
struct F80 {
    static constexpr std::size_t width = 10;
    static long double value(const unsigned char* p) {
        uint64_t mantissa = get64(p);
        uint16_t se = get16(p + 8);
        int exponent = se & 0x7FFF;
        bool negative = (se & 0x8000) != 0;
        long double v;
        if (exponent == 0x7FFF) {
            bool fraction = (mantissa & 0x7FFFFFFFFFFFFFFFull) != 0;
            v = fraction ? NAN : INFINITY;
        } else {
            int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
            v = std::ldexp(static_cast<long double>(mantissa), e);
        }
        return negative ? -v : v;
    }
    static int cmp(const unsigned char* a, const unsigned char* b) { return order_real(value(a), value(b)); }
};
// Far pointer: offset word then segment word; only the offset counts.
struct FarPtr {
    static constexpr std::size_t width = 4;
    static int cmp(const unsigned char* a, const unsigned char* b) { return order(get16(a), get16(b)); }
};

template <class E, bool Array>
int compare_elements(const void* va, const void* vb, std::size_t length) {
    auto a = static_cast<const unsigned char*>(va);
    auto b = static_cast<const unsigned char*>(vb);
    if (length < E::width) return raw_bytes(a, b, length);
    std::size_t count = Array ? length / E::width : 1;
    for (std::size_t i = 0; i < count; ++i) {
        int c = E::cmp(a + i * E::width, b + i * E::width);
        if (c != 0) return c;
    }
    return 0;
}

unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

template <bool CaseBlind>
int compare_string(const void* va, const void* vb, std::size_t length) {
    auto a = static_cast<const unsigned char*>(va);
    auto b = static_cast<const unsigned char*>(vb);
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char x = CaseBlind ? upper(a[i]) : a[i];
        unsigned char y = CaseBlind ? upper(b[i]) : b[i];
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

}  // namespace

// One line a pair of types, ascending and descending.
// clang-format off
const cbcmp_fn cbcmpv[kFieldTypes] = {
    compare_elements<S8, false>,     compare_elements<S8, true>,      // 0, 1
    compare_elements<U8, false>,     compare_elements<U8, true>,      // 2, 3
    compare_elements<S16, false>,    compare_elements<S16, true>,     // 4, 5 short
    compare_elements<U16, false>,    compare_elements<U16, true>,     // 6, 7
    compare_elements<S16, false>,    compare_elements<S16, true>,     // 8, 9 int
    compare_elements<U16, false>,    compare_elements<U16, true>,     // 10, 11
    compare_elements<S32, false>,    compare_elements<S32, true>,     // 12, 13 long
    compare_elements<U32, false>,    compare_elements<U32, true>,     // 14, 15
    compare_elements<F32, false>,    compare_elements<F32, true>,     // 16, 17
    compare_elements<F64, false>,    compare_elements<F64, true>,     // 18, 19
    compare_elements<F80, false>,    compare_elements<F80, true>,     // 20, 21
    compare_elements<FarPtr, false>, compare_elements<FarPtr, true>,  // 22, 23
    compare_string<false>,           compare_string<true>,            // 24, 25
    raw_bytes,                                                        // 26
};
// clang-format on

int cbrposcmp(const void* a, const void* b, std::size_t) {
    return order(get32(static_cast<const unsigned char*>(a)), get32(static_cast<const unsigned char*>(b)));
}
