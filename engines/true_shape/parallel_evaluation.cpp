#include "engines/true_shape/parallel_evaluation.h"

#include <algorithm>
#include <chrono>
#include <system_error>

bool launch_thread(std::thread& thread, void (*routine)(void*), void* argument) {
    // std::thread reports a failed start only by throwing; the engine reports by return value.
    try {
        thread = std::thread(routine, argument);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void evaluate_solution(t_true_shape_solution& solution, const t_evaluation_context& context,
                       t_evaluation_worker& worker) {
    t_index_cache& hints =
        context.parameters->cutter_type != 0 ? worker.cutter_hints : worker.hints;
    place_sequence_on_sheet(solution, context, hints, worker.workspace);
}

namespace {

// Equal strategy, order and masks: two such solutions evaluate to the same placements.
bool same_layout_request(const t_true_shape_solution& a, const t_true_shape_solution& b) {
    return a.placement_strategy == b.placement_strategy && a.piece_count == b.piece_count &&
           a.order == b.order && a.mask_sizes == b.mask_sizes &&
           a.orientation_masks == b.orientation_masks;
}

}  // namespace

int64_t evaluate_chunk(std::span<t_true_shape_solution> solutions, int32_t first, int32_t count,
                       const t_evaluation_context& context, t_evaluation_worker& worker) {
    int64_t evaluations = 0;
    const int32_t begin = std::max(first, 0);
    const int32_t end = std::min(first + count, static_cast<int32_t>(solutions.size()));
    for (int32_t i = begin; i < end; ++i) {
        t_true_shape_solution& solution = solutions[static_cast<size_t>(i)];
        // An evaluation depends on nothing but the solution, so a solution that asks for exactly
        // what an earlier one of this chunk asked for takes that one's result: the same result
        // as evaluating it, for any split into chunks. Start rules that come out alike on a
        // sheet's parts make such twins in the first batch of every search.
        const t_true_shape_solution* twin = nullptr;
        for (int32_t j = begin; j < i && !twin; ++j) {
            const t_true_shape_solution& earlier = solutions[static_cast<size_t>(j)];
            if (earlier.evaluated && same_layout_request(earlier, solution)) twin = &earlier;
        }
        if (twin) {
            solution.assign(*twin);
        } else {
            evaluate_solution(solution, context, worker);
            ++evaluations;
        }
        context.report_progress();
        if (context.should_stop()) break;
    }
    return evaluations;
}

int nesting_worker_thread(t_worker_block* block) {
    block->evaluations =
        evaluate_chunk(block->solutions, block->first, block->count, block->context, *block->worker);
    return 0;
}

int32_t evaluation_chunk_size(int32_t n, int32_t w) {
    if (n <= 0 || w <= 0) return 0;
    return n / w + (n % w != 0 ? 1 : 0);
}

namespace {

void worker_block_routine(void* argument) {
    nesting_worker_thread(static_cast<t_worker_block*>(argument));
}

// Polls `done` for a short while (yielding the core, so that an oversubscribed machine loses
// nothing); true as soon as it holds, false when the caller should sleep instead.
template <class t_done>
bool poll_briefly(t_done done) {
    // Long enough to bridge the engine thread's work between two batches (mutations and
    // comparisons: microseconds), short enough that an idle pool soon sleeps.
    constexpr double k_poll_seconds = 200e-6;
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(k_poll_seconds));
    for (int32_t i = 0;; ++i) {
        if (done()) return true;
        if ((i & 15) == 15 && std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::yield();
    }
}

// A pool thread: waits for each batch, runs its chunk when it has one, reports it done.
void pool_slot_routine(void* argument) {
    t_evaluation_pool::t_slot& slot = *static_cast<t_evaluation_pool::t_slot*>(argument);
    t_evaluation_pool& pool = *slot.pool;
    // Batches handed out after the slot was made are this thread's, even those handed out
    // before it got to run.
    uint64_t seen = slot.start_batch;
    for (;;) {
        poll_briefly([&] {
            return pool.closing.load(std::memory_order_relaxed) ||
                   pool.batch.load(std::memory_order_relaxed) != seen;
        });
        t_worker_block* block = nullptr;
        {
            // The number and the chunk are read together under the lock: the engine thread
            // writes both there, and may already be handing out the next batch.
            std::unique_lock<std::mutex> lock(pool.mutex);
            pool.wake.wait(lock, [&] {
                return pool.closing.load(std::memory_order_relaxed) ||
                       pool.batch.load(std::memory_order_relaxed) != seen;
            });
            if (pool.closing.load(std::memory_order_relaxed)) return;
            seen = pool.batch.load(std::memory_order_relaxed);
            block = slot.block;
        }
        if (!block) continue;
        nesting_worker_thread(block);
        if (pool.pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(pool.mutex);
            pool.finished.notify_one();
        }
    }
}

// Makes sure the pool has `count` slots, starting the threads of new ones.
void grow_pool(t_evaluation_pool& pool, int32_t count, t_worker_launcher launcher) {
    while (static_cast<int32_t>(pool.slots.size()) < count) {
        auto slot = std::make_unique<t_evaluation_pool::t_slot>();
        slot->pool = &pool;
        slot->index = static_cast<int32_t>(pool.slots.size());
        slot->start_batch = pool.batch.load(std::memory_order_relaxed);
        slot->running = launcher && launcher(slot->thread, pool_slot_routine, slot.get());
        pool.slots.push_back(std::move(slot));
    }
}

}  // namespace

t_evaluation_pool::~t_evaluation_pool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        closing.store(true, std::memory_order_relaxed);
    }
    wake.notify_all();
    for (const std::unique_ptr<t_slot>& slot : slots) {
        if (slot->running && slot->thread.joinable()) slot->thread.join();
    }
}

int64_t evaluate_in_threads(std::span<t_true_shape_solution> solutions,
                            const t_evaluation_context& context,
                            std::span<t_evaluation_worker> workers, int32_t num_threads,
                            t_worker_launcher launcher, t_evaluation_pool* pool) {
    const int32_t n = static_cast<int32_t>(solutions.size());
    const int32_t w = std::min({n, num_threads, static_cast<int32_t>(workers.size())});
    if (w <= 0) return 0;
    const int32_t chunk = evaluation_chunk_size(n, w);

    // At most 42 solutions and as many workers: a batch is milliseconds of work and these
    // vectors are tiny.
    std::vector<t_worker_block> blocks;
    blocks.reserve(static_cast<size_t>(w));
    for (int32_t i = 0; i < w && i * chunk < n; ++i) {
        t_worker_block block;
        block.solutions = solutions;
        block.first = i * chunk;
        block.count = block.first + chunk < n ? chunk : n - block.first;
        block.context = context;
        block.worker = &workers[static_cast<size_t>(i)];
        blocks.push_back(block);
    }
    const int32_t created = static_cast<int32_t>(blocks.size());
    // Chunk 0 is the calling thread's own; chunk i > 0 runs on pool slot i - 1 or on threads[i].
    std::vector<uint8_t> started(static_cast<size_t>(created), 0);
    std::vector<std::thread> threads;

    if (pool) {
        grow_pool(*pool, created - 1, launcher);
        {
            std::lock_guard<std::mutex> lock(pool->mutex);
            int32_t handed_out = 0;
            for (size_t s = 0; s < pool->slots.size(); ++s) {
                t_evaluation_pool::t_slot& slot = *pool->slots[s];
                const size_t i = s + 1;
                const bool mine = i < static_cast<size_t>(created) && slot.running;
                slot.block = mine ? &blocks[i] : nullptr;
                if (mine) {
                    started[i] = 1;
                    ++handed_out;
                }
            }
            pool->pending.store(handed_out, std::memory_order_relaxed);
            pool->batch.store(pool->batch.load(std::memory_order_relaxed) + 1,
                              std::memory_order_relaxed);
        }
        pool->wake.notify_all();
    } else {
        threads.resize(static_cast<size_t>(created));
        for (int32_t i = 1; i < created; ++i) {
            started[static_cast<size_t>(i)] =
                launcher && launcher(threads[static_cast<size_t>(i)], worker_block_routine,
                                     &blocks[static_cast<size_t>(i)])
                    ? 1
                    : 0;
        }
    }

    // The calling thread's own chunk, then every chunk whose thread did not start, each with its
    // own worker record, while the started threads run: leaving a chunk unevaluated would
    // silently lose its layouts.
    for (int32_t i = 0; i < created; ++i) {
        if (!started[static_cast<size_t>(i)]) nesting_worker_thread(&blocks[static_cast<size_t>(i)]);
    }

    if (pool) {
        const auto batch_done = [&] { return pool->pending.load(std::memory_order_acquire) == 0; };
        if (!poll_briefly(batch_done)) {
            std::unique_lock<std::mutex> lock(pool->mutex);
            pool->finished.wait(lock, batch_done);
        }
        std::lock_guard<std::mutex> lock(pool->mutex);
        for (const std::unique_ptr<t_evaluation_pool::t_slot>& slot : pool->slots) slot->block = nullptr;
    } else {
        for (int32_t i = 1; i < created; ++i) {
            std::thread& thread = threads[static_cast<size_t>(i)];
            if (started[static_cast<size_t>(i)] && thread.joinable()) thread.join();
        }
    }
    int64_t evaluations = 0;
    for (const t_worker_block& block : blocks) evaluations += block.evaluations;
    return evaluations;
}

namespace {

// Equal strategy and, candidate by candidate, equal masks (the order is not compared).
bool same_strategy_and_masks(const t_true_shape_solution& a, const t_true_shape_solution& b) {
    if (a.placement_strategy != b.placement_strategy) return false;
    if (a.mask_sizes != b.mask_sizes) return false;
    return a.orientation_masks == b.orientation_masks;
}

}  // namespace

int64_t evaluate_sequentially(std::span<t_true_shape_solution> solutions,
                              const t_evaluation_context& context, t_evaluation_worker& worker) {
    int64_t evaluations = 0;
    for (size_t i = 0; i < solutions.size(); ++i) {
        // Reuse: an earlier solution with the same strategy and masks is copied whole, its
        // order included, instead of evaluating this one. The threaded path never does this, so
        // a run on one thread can end with another layout than the same run on two or more.
        bool reused = false;
        for (size_t j = 0; j < i && !reused; ++j) {
            if (same_strategy_and_masks(solutions[i], solutions[j])) {
                solutions[i].assign(solutions[j]);
                reused = true;
            }
        }
        if (!reused) {
            evaluate_solution(solutions[i], context, worker);
            ++evaluations;
        }
        context.report_progress();
        if (context.should_stop()) break;
    }
    return evaluations;
}
