/*
 * Limits stated thread counts to the processors present; run_thread_count holds the rule, and
 * cap_thread_counts writes its answer back into the parameters.
 */
#include "optimizer/thread_caps.h"

#include <cstdint>
#include <thread>

int32_t processor_count()
{
    const unsigned count = std::thread::hardware_concurrency();
    if (count == 0) return 2;
    // Bounded before the cast, since a larger unsigned count would not fit int32_t.
    return count > static_cast<unsigned>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
}

int32_t run_thread_count(int32_t stated, int32_t processors)
{
    return stated > processors ? processors : stated;
}

void cap_thread_counts(t_technical_parameters& parameters, int32_t processors)
{
    parameters.rectangular.num_threads = run_thread_count(parameters.rectangular.num_threads, processors);
    parameters.true_shape.num_threads = run_thread_count(parameters.true_shape.num_threads, processors);
}
