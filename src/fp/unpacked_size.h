#ifndef VEXA_FP_UNPACKED_SIZE_H_INCLUDED
#define VEXA_FP_UNPACKED_SIZE_H_INCLUDED

#include <cstdint>

namespace vexa::fp {

/*
 * The widths of the unpacked form that the word blaster gives a
 * floating-point format of exponent width `exp_size` and significand width
 * `sig_size` (hidden bit included). They live with the values, below the
 * terms, since the node manager types the unpacked exponent and significand
 * terms by them.
 */

/** Significand width, hidden bit included. */
uint32_t unpacked_sig_size(uint32_t exp_size, uint32_t sig_size);
/** Exponent width: wide enough for the exponents of normalised subnormal
 * numbers. */
uint32_t unpacked_exp_size(uint32_t exp_size, uint32_t sig_size);

}  // namespace vexa::fp

#endif
