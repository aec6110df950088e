#include "optimizer/nesting_thread.h"

#include <system_error>
#include <thread>

#include "optimizer/run_driver.h"

void t_nesting_event_handler::post_progress() {
    // Called from every evaluation thread many times a second: a plain read first keeps the
    // flag's cache line shared while an event is pending, instead of every caller writing it.
    if (progress_pending_.load(std::memory_order_relaxed)) return;
    if (!progress_pending_.exchange(true, std::memory_order_acq_rel))
        queue_nesting_event(g_nesting_progress_event);
}

void t_nesting_event_handler::post_done() { queue_nesting_event(g_nesting_done_event); }

void post_nesting_progress(t_nesting_event_handler& handler) { handler.post_progress(); }

bool t_worker_thread_slot::is_occupied() {
    std::lock_guard<std::mutex> guard(lock);
    return thread != nullptr;
}

void t_worker_thread_slot::wait_until_empty(std::chrono::milliseconds interval) {
    while (is_occupied()) std::this_thread::sleep_for(interval);
}

t_nesting_thread::t_nesting_thread(t_optimization_manager& manager,
                                   t_nesting_event_handler& handler_, t_worker_thread_slot& slot)
    : handler(&handler_), manager_(&manager), slot_(&slot) {}

t_nesting_thread::~t_nesting_thread() {
    if (!slot_) return;
    std::lock_guard<std::mutex> guard(slot_->lock);
    if (slot_->thread == this) slot_->thread = nullptr;
}

int t_nesting_thread::Entry() {
    t_nesting_event_handler& events = *handler;
    // The outcome is read from the manager's last_run_result by the done event's receiver.
    run_optimization(*manager_, [&events] { post_nesting_progress(events); });
    events.post_done();
    return 0;
}

bool t_nesting_thread::start(t_optimization_manager& manager, t_nesting_event_handler& handler,
                             t_worker_thread_slot& slot) {
    t_nesting_thread* thread = new t_nesting_thread(manager, handler, slot);
    {
        std::lock_guard<std::mutex> guard(slot.lock);
        if (slot.thread) {
            thread->slot_ = nullptr;
            delete thread;
            return false;
        }
        slot.thread = thread;
    }
    // Only a stop asked from now on concerns this run.
    manager.clear_stop_request();
    try {
        std::thread([thread] {
            thread->Entry();
            delete thread;
        }).detach();
    } catch (const std::system_error&) {
        // The system refused a thread: nothing runs, and the slot is free again.
        thread->slot_ = nullptr;
        {
            std::lock_guard<std::mutex> guard(slot.lock);
            slot.thread = nullptr;
        }
        delete thread;
        return false;
    }
    return true;
}
