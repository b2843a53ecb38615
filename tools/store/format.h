// Field values as text, by the store's type codes.
#pragma once

#include <cstddef>
#include <string>

// The value of a field of type code `type` (0 to 26) and `length` bytes.
std::string format_field(int type, const unsigned char* value, std::size_t length);

// Bytes as hexadecimal pairs separated by blanks.
std::string format_hex(const unsigned char* bytes, std::size_t length);
