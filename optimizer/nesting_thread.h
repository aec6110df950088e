#pragma once
// The worker thread of an interactive run and its progress protocol.
//
// One t_nesting_thread per run executes run_optimization on the manager, so that the window
// stays responsive. It reports to a t_nesting_event_handler, which the GUI implements by
// queuing toolkit events to its window (e.g. wxQueueEvent of a wxThreadEvent): a progress
// event while the run goes on, one done event at its end. Events carry no data: the window
// counts progress events to move its gauge and, on the done event, reads the results and
// last_run_result from the manager.
//
// Progress is coalesced: the callback may fire tens of thousands of times a second from the
// run's thread and the engine's evaluation threads, and at most one progress event is pending
// at any time. The handler's GUI side calls progress_event_taken() when it takes a progress
// event off its queue (before acting on it), so the next report queues a new one: nothing the
// window shows is lost.
//
// Stopping is cooperative: anyone sets the manager's `stopped` to 1 (request_stop); the run
// ends at its next progress report, keeps the results found so far, posts its done event and
// the thread ends.
//
// Ownership and lifetime: the thread is detached and deletes itself when the run has ended.
// Its owner keeps a t_worker_thread_slot (a lock and a pointer to the running thread): the
// pointer is set when the thread starts and cleared by the thread's destructor under the
// slot's lock, so a closing window that reads the pointer under the same lock never sees a
// thread that is already gone. The manager, the handler and the slot must outlive the thread:
// wait until the slot is empty before destroying any of them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "optimizer/optimization_manager.h"

enum class t_nesting_event_type : uint8_t { progress, done };

// The two events a run posts.
inline constexpr t_nesting_event_type g_nesting_progress_event = t_nesting_event_type::progress;
inline constexpr t_nesting_event_type g_nesting_done_event = t_nesting_event_type::done;

class t_nesting_event_handler {
public:
    virtual ~t_nesting_event_handler() = default;

    // Worker side, any thread: queues a progress event unless one is still pending.
    void post_progress();
    // Worker side: queues the end-of-run event (always).
    void post_done();
    // GUI side: a progress event was taken off the queue; the next report queues a new one.
    void progress_event_taken() { progress_pending_.store(false, std::memory_order_release); }

protected:
    // Queues one event to the GUI thread and returns at once. Called from the worker thread
    // and from evaluation threads, concurrently: it must be thread-safe and must never wait
    // for the GUI thread.
    virtual void queue_nesting_event(t_nesting_event_type type) = 0;

private:
    std::atomic<bool> progress_pending_{false};
};

// The interactive progress callback: one (coalesced) progress event to the handler.
void post_nesting_progress(t_nesting_event_handler& handler);

class t_nesting_thread;

// The owner's record of its running worker thread.
struct t_worker_thread_slot {
    std::mutex lock;  // guards `thread`
    t_nesting_thread* thread = nullptr;

    // Whether a worker thread is still alive (read under the lock).
    bool is_occupied();
    // Polls every `interval` until the worker thread has ended (its destructor has run).
    // Ask the run to stop first, or this waits for the whole run.
    void wait_until_empty(std::chrono::milliseconds interval = std::chrono::milliseconds(100));
};

class t_nesting_thread {
public:
    // Starts a detached worker thread that runs one optimisation on `manager` and reports to
    // `handler`; records it in `slot`. Returns false, with the slot left empty and nothing
    // started, when the slot is still occupied or the system cannot create a thread (the
    // caller logs "Can't create the analyzer!").
    static bool start(t_optimization_manager& manager, t_nesting_event_handler& handler,
                      t_worker_thread_slot& slot);

    // Clears the slot's pointer under its lock; runs on the worker thread when the run ends.
    ~t_nesting_thread();

    t_nesting_thread(const t_nesting_thread&) = delete;
    t_nesting_thread& operator=(const t_nesting_thread&) = delete;

    // The window (or other receiver) of this thread's events.
    t_nesting_event_handler* handler;

private:
    t_nesting_thread(t_optimization_manager& manager, t_nesting_event_handler& handler,
                     t_worker_thread_slot& slot);
    // The thread's body: the run, then the done event. Returns 0.
    int Entry();

    t_optimization_manager* manager_;
    t_worker_thread_slot* slot_;
};
