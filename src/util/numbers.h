#pragma once
// Numbers as movies and INI files write them. Movies send numbers as text; commands read them
// with a default for text that is not a number.
#include <cstdint>
#include <optional>
#include <string_view>

namespace gk {

// A decimal floating-point number ("10.9", "-0.5", "1e3", with blanks around it), or nothing.
// Hexadecimal, infinities and NaN are not numbers here.
std::optional<double> ParseDecimal(std::string_view text);

// ParseDecimal rounded down toward minus infinity, or def when the text is not a number.
// Values beyond the 32-bit range are clamped to it.
std::int32_t FloorNumberOr(std::string_view text, std::int32_t def);

// A whole number: blanks, an optional sign, then decimal digits, or hexadecimal digits after
// $, x or 0x (either case). Hexadecimal takes all 32 bits (so $FFFFFFFF is -1); a decimal value
// must fit a 32-bit signed integer. Anything else gives def.
std::int32_t WholeNumberOr(std::string_view text, std::int32_t def);

}  // namespace gk
