// Fixed-size byte texts: a text ends at its first NUL or at the end of its
// array. Every operation takes the destination with its capacity and cuts
// what does not fit, so no write ever passes the array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using Text = std::span<char>;
using ConstText = std::span<const char>;

// Bytes before the first NUL (or the whole array).
std::size_t TextLength(ConstText text);

// dst := src, cut to dst's capacity, NUL-terminated when shorter.
void TextCopy(ConstText src, Text dst);

// dst := count bytes of src from pos (0-based); an empty text when pos lies
// at or past the end of src.
void TextSlice(ConstText src, std::size_t pos, std::size_t count, Text dst);

// dst := a + b, cut to dst's capacity. dst may be the same array as a.
void TextConcat(ConstText a, ConstText b, Text dst);

// Removes count bytes at pos in place; nothing when pos is past the end.
void TextDelete(Text text, std::size_t pos, std::size_t count);

// Digits of value in base (2..16) from "0123456789ABCDEF", '-' for
// negatives, not widened. FALSE (dst empty) when it does not fit.
bool LongToText(std::int32_t value, std::uint16_t base, Text dst);

}  // namespace platform
