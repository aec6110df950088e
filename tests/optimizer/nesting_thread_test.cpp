// The worker thread and its progress protocol: events, coalescing, the owner's slot and a
// stop from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "optimizer/nesting_thread.h"
#include "optimizer/run_driver.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;
using namespace std::chrono_literals;

namespace {

// Counts what would be queued, and checks that at most one progress event is ever waiting.
class t_counting_handler : public t_nesting_event_handler {
public:
    std::atomic<int> progress_queued{0};
    std::atomic<int> done_queued{0};
    std::atomic<int> waiting{0};  // progress events queued and not yet taken
    std::atomic<int> most_waiting{0};

    // The GUI side taking one progress event off its queue.
    bool take_progress() {
        if (waiting.load() == 0) return false;
        --waiting;
        progress_event_taken();
        return true;
    }

protected:
    void queue_nesting_event(t_nesting_event_type type) override {
        if (type == g_nesting_done_event) {
            ++done_queued;
            return;
        }
        ++progress_queued;
        const int now = ++waiting;
        int most = most_waiting.load();
        while (now > most && !most_waiting.compare_exchange_weak(most, now)) {
        }
    }
};

TEST(NestingEvents, ProgressIsCoalescedUntilTheGuiTakesTheEvent) {
    t_counting_handler handler;
    for (int i = 0; i < 1000; ++i) post_nesting_progress(handler);
    EXPECT_EQ(handler.progress_queued.load(), 1);
    ASSERT_TRUE(handler.take_progress());
    // A report after the event was taken queues the next one.
    post_nesting_progress(handler);
    EXPECT_EQ(handler.progress_queued.load(), 2);
    // The done event is never held back.
    handler.post_done();
    handler.post_done();
    EXPECT_EQ(handler.done_queued.load(), 2);
}

// Reports from many threads at once while the GUI takes events: never more than one event
// waits, and a report made after the last event was taken is never lost.
TEST(NestingEvents, ConcurrentReportsKeepOneEventPendingAndLoseNone) {
    t_counting_handler handler;
    std::atomic<bool> producing{true};
    std::thread consumer([&] {
        while (producing.load()) {
            handler.take_progress();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> producers;
    for (int t = 0; t < 8; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) post_nesting_progress(handler);
        });
    for (std::thread& producer : producers) producer.join();
    producing.store(false);
    consumer.join();
    EXPECT_LE(handler.most_waiting.load(), 1);
    EXPECT_GE(handler.progress_queued.load(), 1);
    // Drain, then one last report must reach the GUI.
    handler.take_progress();
    const int before = handler.progress_queued.load();
    post_nesting_progress(handler);
    EXPECT_EQ(handler.progress_queued.load(), before + 1);
}

void shaped_project(t_optimization_manager& m) {
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 4));
    add_stock(m, rectangle_sheet("steel", 500, 300, 1));
    m.technical_parameters.true_shape.num_threads = 8;
}

TEST(NestingThread, ARunPostsProgressAndThenOneDoneEvent) {
    t_optimization_manager m;
    shaped_project(m);
    t_recording_handler handler;
    t_worker_thread_slot slot;
    ASSERT_TRUE(t_nesting_thread::start(m, handler, slot));
    const std::vector<t_nesting_event_type> events = handler.take_until_done(120s);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), g_nesting_done_event);
    EXPECT_EQ(std::count(events.begin(), events.end(), g_nesting_done_event), 1);
    EXPECT_GE(std::count(events.begin(), events.end(), g_nesting_progress_event), 1);
    slot.wait_until_empty(5ms);
    EXPECT_FALSE(slot.is_occupied());
    // The outcome is read from the manager once the done event has arrived.
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_EQ(handler.pending(), 0u);
    EXPECT_TRUE(m.last_run_result.code == 0 || m.last_run_result.code == 9);
}

TEST(NestingThread, ARunRefusedForMixedUnitsPostsOnlyTheDoneEvent) {
    t_optimization_manager m;
    shaped_project(m);
    m.parts.items[0].length = fraction(200, 1, 2);
    m.stock.items[0].width = d(300.5);
    t_recording_handler handler;
    t_worker_thread_slot slot;
    ASSERT_TRUE(t_nesting_thread::start(m, handler, slot));
    const std::vector<t_nesting_event_type> events = handler.take_until_done(60s);
    EXPECT_EQ(events, std::vector<t_nesting_event_type>{g_nesting_done_event});
    slot.wait_until_empty(5ms);
    EXPECT_EQ(m.last_run_result.code, 10);
}

TEST(NestingThread, AnOccupiedSlotStartsNoSecondThread) {
    t_optimization_manager m;
    t_recording_handler handler;
    t_worker_thread_slot slot;
    // Stands for a thread that is still running.
    t_nesting_thread* running = reinterpret_cast<t_nesting_thread*>(&slot);
    slot.thread = running;
    EXPECT_FALSE(t_nesting_thread::start(m, handler, slot));
    EXPECT_EQ(slot.thread, running);
    EXPECT_FALSE(handler.take(50ms).has_value());
    slot.thread = nullptr;
}

// A handler that holds the worker at its first progress report until the test thread has
// asked the run to stop, so the stop lands at a known point of the run.
class t_stopping_handler : public t_recording_handler {
public:
    void wait_for_first_report() {
        std::unique_lock<std::mutex> guard(lock_);
        cv_.wait(guard, [&] { return reported_; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            released_ = true;
        }
        cv_.notify_all();
    }

protected:
    void queue_nesting_event(t_nesting_event_type type) override {
        if (type == g_nesting_progress_event) {
            std::unique_lock<std::mutex> guard(lock_);
            if (!reported_) {
                reported_ = true;
                cv_.notify_all();
                cv_.wait(guard, [&] { return released_; });
            }
        }
        t_recording_handler::queue_nesting_event(type);
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool reported_ = false;
    bool released_ = false;
};

TEST(NestingThread, AStopFromAnotherThreadEndsTheRunAtTheNextReport) {
    t_optimization_manager m;
    // Three materials; the stop arrives at the very first report.
    for (const char* material : {"steel", "brass", "copper"}) {
        add_part(m, shaped_part(material, polygon_shape(l_outline()), 4));
        add_stock(m, rectangle_sheet(material, 500, 300, 1));
    }
    t_input_capture capture;
    capture.attach(m);
    capture.stop_after_capture = false;
    t_stopping_handler handler;
    t_worker_thread_slot slot;
    ASSERT_TRUE(t_nesting_thread::start(m, handler, slot));
    handler.wait_for_first_report();
    EXPECT_EQ(m.stopped.load(), 0);  // the run is active
    m.request_stop();
    handler.release();
    const std::vector<t_nesting_event_type> events = handler.take_until_done(60s);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), g_nesting_done_event);
    slot.wait_until_empty(5ms);
    // The rectangular phase's first row saw the stop: no later phase ran.
    EXPECT_TRUE(capture.runs.empty());
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_EQ(m.true_shape_seconds, 0.0);
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_EQ(m.last_run_result.code, 0);
}

// Three materials of shaped parts: an unstopped run feeds the true-shape engine three times.
void three_material_project(t_optimization_manager& m) {
    for (const char* material : {"steel", "brass", "copper"}) {
        add_part(m, shaped_part(material, polygon_shape(l_outline()), 4));
        add_stock(m, rectangle_sheet(material, 500, 300, 1));
    }
}

// A stop asked before the run marks itself active survives that marking: the run ends at its
// first report. The request is then forgotten, so the next run goes to its end.
TEST(RunStop, AStopAskedBeforeTheRunEndsItAtTheFirstReport) {
    t_optimization_manager m;
    three_material_project(m);
    t_input_capture capture;
    capture.attach(m);
    // Each engine run ends once its input is captured.
    m.clear_stop_request();
    m.request_stop();
    int reports = 0;
    run_optimization(m, [&] { ++reports; });
    EXPECT_TRUE(capture.runs.empty());
    EXPECT_LE(reports, 2) << "the first row's report, then at most the phase's closing one";
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_EQ(m.stop_requested.load(), 0);

    run_optimization(m, [] {});
    EXPECT_EQ(capture.runs.size(), 3u);
}

// Stop right after the thread was started: whether the worker has entered the run yet or not,
// the run ends early. A stop asked before the start belongs to an earlier run and is ignored.
TEST(RunStop, AStopRightAfterTheThreadStartEndsTheRunEarly) {
    t_optimization_manager m;
    three_material_project(m);
    t_input_capture capture;
    capture.attach(m);
    // Each engine run ends once its input is captured.
    t_recording_handler handler;
    t_worker_thread_slot slot;

    m.request_stop();  // e.g. the end of the previous run in the window
    ASSERT_TRUE(t_nesting_thread::start(m, handler, slot));
    handler.take_until_done(120s);
    slot.wait_until_empty(5ms);
    EXPECT_EQ(capture.runs.size(), 3u) << "an earlier stop request must not end a new run";

    capture.runs.clear();
    ASSERT_TRUE(t_nesting_thread::start(m, handler, slot));
    m.request_stop();
    handler.take_until_done(120s);
    slot.wait_until_empty(5ms);
    EXPECT_LE(capture.runs.size(), 1u);
    EXPECT_EQ(m.stopped.load(), 1);
}

}  // namespace
