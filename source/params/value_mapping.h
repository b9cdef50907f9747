#pragma once
// The one mapping between the host's normalized values (0..1) and plain values.

#include <cstdint>

namespace riser {

/// Rounds to the nearest whole number, halves away from zero.
double roundHalfAway(double v);

/// Plain -> normalized in [0, 1]; ids above 33 return the input unchanged.
double plainToNormalized(std::uint32_t id, double plain);

/// Normalized -> plain in [min, max], rounded for stepped rows; ids above 33 return the input.
double normalizedToPlain(std::uint32_t id, double normalized);

/// Like normalizedToPlain, without the rounding of stepped rows.
double normalizedToPlainUnrounded(std::uint32_t id, double normalized);

/// plainToNormalized of the row's default.
double defaultNormalized(std::uint32_t id);

/// The option index of a stepped parameter's normalized value (the rounded plain value).
int optionIndex(std::uint32_t id, double normalized);

/// Sanitises a normalized value: NaN or infinite -> 0, clamped to 0..1.
double sanitizeNormalized(double n);

}  // namespace riser
