#pragma once
// The engines were tuned on the classic C-runtime generator (a 32-bit linear congruential
// generator yielding 15-bit values). Every randomised search draws from its own instance of
// this so that a seed reproduces the same result on every platform and every thread count;
// std::rand (glibc: range 2^31 - 1, process-global) would change every randomised result.
#include <cstdint>

struct t_crt_random {
    static constexpr int k_max = 32767;  // largest value next() returns

    uint32_t state = 1;  // an unseeded generator behaves as if seeded with 1

    void seed(uint32_t value) { state = value; }

    // Next value in 0 .. k_max.
    int next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
};
