/*
 * Builds the three engines and registers hooks that carry the manager's address, so that progress
 * and results raised inside an engine reach the manager. The destructor empties and releases the
 * engines by hand, while the manager's lists and flags that the hooks refer to still exist.
 */
#include "optimizer/optimization_manager.h"

#include "optimizer/engine_hooks.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/true_shape_feeding.h"

std::unique_ptr<t_optimization_manager> g_optimization_manager;

t_optimization_manager::t_optimization_manager()
    : rectangular_engine(std::make_unique<t_rectangular_optimizer>()),
      linear_engine(std::make_unique<t_linear_optimizer>()),
      true_shape_engine(std::make_unique<t_true_shape_optimizer>()) {
    t_true_shape_optimizer& nesting = *true_shape_engine;
    nesting.progress_hook = {relay_true_shape_progress, this};
    nesting.results_hook = {on_true_shape_results, this};
    nesting.prepared_hook = {do_nothing, this};
    nesting.single_sheet_hook = {on_true_shape_single_sheet, this};
    nesting.progress_function = {relay_progress, this};

    t_rectangular_optimizer& rectangular = *rectangular_engine;
    rectangular.version = "4.7.7.0";
    rectangular.reset_layout_cursor();
    rectangular.progress_hook = {relay_rectangular_progress, this};
    rectangular.results_hook = {on_rectangular_results, this};

    t_linear_optimizer& linear = *linear_engine;
    linear.hook_1 = {relay_linear_progress, this};
    linear.hook_2 = {on_linear_results, this};
    linear.hook_3 = {relay_linear_progress, this};
    linear.hook_4 = {do_nothing, this};
    // The linear engine gets the address of the manager's own flag, not a copy, so a stop set by
    // another thread is visible through it at once. The pointer is valid only as long as the
    // manager lives.
    linear.driver_stop = &stopped;
}

t_optimization_manager::~t_optimization_manager() {
    // The engines go first: their hooks point back at this manager.
    clear_rectangular_input(*rectangular_engine);
    rectangular_engine.reset();
    clear_linear_optimizer(*linear_engine);
    linear_engine.reset();
    true_shape_engine.reset();
}
