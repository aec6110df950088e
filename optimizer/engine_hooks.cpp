/*
 * Connects the engines' plain callbacks to the manager: each relay casts its untyped pointer
 * straight back to t_optimization_manager, so it must be registered with exactly that object.
 */
#include "optimizer/engine_hooks.h"

namespace {

t_optimization_manager& manager_of(void* user_data) {
    return *static_cast<t_optimization_manager*>(user_data);
}

}  // namespace

void relay_rectangular_progress(void* user_data) {
    t_optimization_manager& manager = manager_of(user_data);
    if (manager.progress_callback) manager.progress_callback();
    if (manager.is_stopped()) manager.rectangular_engine->idle.store(1);
}

void relay_linear_progress(void* user_data) {
    t_optimization_manager& manager = manager_of(user_data);
    // The engine's flags are set before the callback runs.
    if (manager.is_stopped()) {
        manager.linear_engine->idle.store(1);
        manager.linear_engine->stop_requested.store(1);
    }
    if (manager.progress_callback) manager.progress_callback();
}

void do_nothing(void* /*manager*/) {}
