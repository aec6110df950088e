#pragma once
// Parallel evaluation of a batch of candidate layouts.
//
// A batch (the parents once, then every generation's offspring) is cut into contiguous chunks
// of ceil(n / w) solutions, w = min(n, num_threads); every chunk that starts inside the batch
// is evaluated by its own thread (the first by the calling thread itself), and the call returns
// only when every chunk is done. The other threads either start per batch, or come from a
// t_evaluation_pool that keeps them for a whole run (the main loop uses one): the chunks are the
// same either way. No lock guards the evaluations: the workers share the run's part, sheet and
// raster data read-only, and each writes only the solutions of its chunk and its own
// t_evaluation_worker (hints and working raster); the pool takes its mutex only to hand out a
// batch and to see it finished. Because
// every evaluation starts from reset hints and a fresh copy of the sheet raster, it depends on
// nothing but the solution: the results are the same for every thread count above one and for
// any split into chunks. For the same reason a solution whose strategy, order and masks equal
// those of an earlier evaluated solution of its own chunk takes that one's result instead of
// being evaluated again: the result is the one evaluating would give, only the number of
// evaluations made depends on the split.
//
// One worker takes the sequential path instead: the batch runs on the engine's thread, and a
// solution whose strategy and masks equal those of an earlier solution of the batch becomes a
// copy of that one (its order and placements included) instead of being evaluated. That reuse
// changes which orders survive, so a run with one thread may end with another layout than the
// same run with two or more threads.
//
// Progress: after every solution the progress hook and the progress function are called from
// the evaluating thread, and a set stop or idle byte ends the chunk; solutions not reached keep
// evaluated = 0 and lose every comparison.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engines/true_shape/placement.h"
#include "engines/true_shape/population_search.h"
#include "engines/true_shape/sheet_candidates.h"

// What one worker owns for the length of a search (or of a run, when the caller keeps it).
// Aligned to a cache line: neighbouring workers write their own records concurrently.
struct alignas(64) t_evaluation_worker {
    t_index_cache hints;         // position hints when the cutter type is 0
    t_index_cache cutter_hints;  // position hints when the cutter type is not 0
    t_evaluation_workspace workspace;
};

// The parameter block of one worker: its chunk of the batch, the shared context (copied) and
// its own worker record. `evaluations` is written by the worker and read after the batch.
struct t_worker_block {
    std::span<t_true_shape_solution> solutions;
    int32_t first = 0;
    int32_t count = 0;
    t_evaluation_context context;
    t_evaluation_worker* worker = nullptr;
    int64_t evaluations = 0;
};

// Starts `thread` running routine(argument); false when no thread could be started. Tests
// substitute launchers that fail on purpose.
using t_worker_launcher = bool (*)(std::thread& thread, void (*routine)(void*), void* argument);
bool launch_thread(std::thread& thread, void (*routine)(void*), void* argument);

// Evaluation threads kept for a run: started when a batch first needs them and ended by the
// destructor. Only the thread that runs the engine uses a pool.
//
// A batch is milliseconds of work and the engine thread hands out the next one microseconds
// after the last ended, so both sides first poll for a short while before they sleep on a
// condition variable: a thread put to sleep between two batches costs a wake-up and, on a busy
// or virtual machine, often a cold core. The batch number and the chunk pointers are still
// read and written under the mutex, so a thread never mixes one batch's number with another's
// chunk.
struct t_evaluation_pool {
    struct t_slot {
        t_evaluation_pool* pool = nullptr;
        int32_t index = 0;
        std::thread thread;
        bool running = false;             // the thread started
        uint64_t start_batch = 0;         // the pool's batch number when the slot was made
        t_worker_block* block = nullptr;  // the chunk of the current batch; null: none
    };

    std::vector<std::unique_ptr<t_slot>> slots;
    std::mutex mutex;
    std::condition_variable wake;      // a batch was handed out, or the pool closes
    std::condition_variable finished;  // the last chunk of a batch is done
    std::atomic<uint64_t> batch{0};    // number of the batch handed out last (written locked)
    std::atomic<int32_t> pending{0};   // chunks of that batch still running on pool threads
    std::atomic<bool> closing{false};  // written locked

    t_evaluation_pool() = default;
    t_evaluation_pool(const t_evaluation_pool&) = delete;
    t_evaluation_pool& operator=(const t_evaluation_pool&) = delete;
    ~t_evaluation_pool();
};

// What the main loop keeps from one sheet's search to the next: the population's storage, the
// workers' records and the pool of threads.
struct t_search_workspace {
    std::vector<t_true_shape_solution> parents;
    std::vector<t_true_shape_solution> offspring;
    std::vector<t_evaluation_worker> workers;
    t_evaluation_pool pool;
};

// Evaluates one solution on a fresh copy of the sheet raster with the worker's hints.
void evaluate_solution(t_true_shape_solution& solution, const t_evaluation_context& context,
                       t_evaluation_worker& worker);

// Evaluates solutions first .. first + count - 1 in index order (alike ones of the range once,
// see the header comment); returns how many evaluations were made.
int64_t evaluate_chunk(std::span<t_true_shape_solution> solutions, int32_t first, int32_t count,
                       const t_evaluation_context& context, t_evaluation_worker& worker);

// The thread routine of a per-batch worker: evaluate_chunk on the block's fields, the count into
// the block. Returns 0.
int nesting_worker_thread(t_worker_block* block);

// The batch on up to min(n, num_threads, workers.size()) threads (see the header comment): the
// calling thread evaluates the first chunk, and every further chunk runs on a thread from `pool`
// when given, else on one started for this batch with `launcher`. A chunk whose thread cannot be
// started is evaluated on the calling thread after its own, so no solution of the batch is left
// unevaluated for that reason. Returns the number of evaluations made.
int64_t evaluate_in_threads(std::span<t_true_shape_solution> solutions,
                            const t_evaluation_context& context,
                            std::span<t_evaluation_worker> workers, int32_t num_threads,
                            t_worker_launcher launcher = launch_thread,
                            t_evaluation_pool* pool = nullptr);

// The batch on the calling thread with reuse of identical solutions (see the header comment).
// Returns the number of evaluations made (copies not counted).
int64_t evaluate_sequentially(std::span<t_true_shape_solution> solutions,
                              const t_evaluation_context& context, t_evaluation_worker& worker);

// The chunk size of a batch of n on w workers: ceil(n / w) (0 when either is not positive).
int32_t evaluation_chunk_size(int32_t n, int32_t w);
