// Handles of every layer point into fixed tables of slots; a handle is valid
// only when it points exactly at one of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace store_slots {

constexpr int kSlots = 60;

// Index of p in table, or -1 when p does not point exactly at a slot.
// Compares addresses as integers: a foreign pointer must not be compared
// with the table's pointers directly.
template <class T, std::size_t N>
int slot_index(const T* p, const T (&table)[N]) {
    auto a = reinterpret_cast<std::uintptr_t>(p);
    auto base = reinterpret_cast<std::uintptr_t>(&table[0]);
    if (a < base) return -1;
    std::uintptr_t d = a - base;
    if (d % sizeof(T) != 0 || d / sizeof(T) >= N) return -1;
    return static_cast<int>(d / sizeof(T));
}

}  // namespace store_slots
