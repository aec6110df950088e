#pragma once
// Builders shared by the optimisation manager tests: part and stock rows, a capture of what
// the true-shape engine is fed (taken from its prepared hook, before the records are freed),
// the validator applied to the manager's nested sheets, and an event handler that records
// what a worker thread posts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/mixed_number.h"
#include "core/polygon_operations.h"
#include "core/wide_string.h"
#include "optimizer/nesting_thread.h"
#include "optimizer/optimization_manager.h"
#include "tests/support/nesting_validator.h"

inline void PrintTo(const t_wide_string& text, std::ostream* out) { *out << '"' << text.to_utf8() << '"'; }

namespace optimizer_test {

inline t_wide_string w(const char* utf8) { return t_wide_string::from_utf8(utf8); }
inline t_mixed_number d(double v) { return t_mixed_number::from_double(v); }
// whole + numerator / denominator, as typed ("1 1/2").
inline t_mixed_number fraction(double whole, int64_t numerator, int64_t denominator) {
    return t_mixed_number(numerator, denominator, whole);
}

// A polygon with straight edges through the points; edges, box and |area| filled.
inline t_polygon polygon(std::initializer_list<t_point> points) {
    t_polygon result(static_cast<int32_t>(points.size()));
    size_t i = 0;
    for (const t_point& p : points) {
        result.vertices[i].x = p.x;
        result.vertices[i].y = p.y;
        ++i;
    }
    result.update_edges();
    result.update_bounding_box();
    result.area = std::abs(polygon_area(result));
    return result;
}

inline t_circle circle(double cx, double cy, double r) {
    t_circle result;
    result.centre_x = cx;
    result.centre_y = cy;
    result.radius = r;
    result.area = 3.141592653589793 * r * r;
    result.update_bounding_box();
    return result;
}

inline t_part_shape polygon_shape(const t_polygon& outline, std::vector<t_shape> holes = {}) {
    t_part_shape shape;
    shape.main_shape->polygon = outline;
    *shape.holes = std::move(holes);
    return shape;
}

inline t_part_shape circle_shape(const t_circle& outline, std::vector<t_shape> holes = {}) {
    t_part_shape shape;
    shape.main_shape->circle = outline;
    *shape.holes = std::move(holes);
    return shape;
}

inline t_shape hole(const t_polygon& outline) {
    t_shape shape;
    shape.polygon = outline;
    return shape;
}

inline t_shape hole(const t_circle& outline) {
    t_shape shape;
    shape.circle = outline;
    return shape;
}

// An L of 200 x 150 without its 100 x 75 top-right corner (area 22500), counter-clockwise.
inline t_polygon l_outline() {
    return polygon({{0, 0}, {200, 0}, {200, 75}, {100, 75}, {100, 150}, {0, 150}});
}

// A part row without a shape (a plain rectangle of its sizes).
inline t_part_row rectangle_part(const char* material, double length, double width,
                                 int32_t quantity, double rotation_step = 90.0) {
    t_part_row row;
    row.material = w(material);
    row.length = d(length);
    row.width = d(width);
    row.quantity = quantity;
    row.rotation_step = rotation_step;
    return row;
}

// A part row with a true shape; its sizes are the shape's box.
inline t_part_row shaped_part(const char* material, const t_part_shape& shape, int32_t quantity,
                              double rotation_step = 90.0) {
    t_part_row row;
    row.material = w(material);
    row.shape = shape;
    const t_shape& main = *row.shape->main_shape;
    const double width = main.polygon ? main.polygon->width : main.circle->width;
    const double height = main.polygon ? main.polygon->height : main.circle->height;
    row.length = d(width);
    row.width = d(height);
    row.quantity = quantity;
    row.rotation_step = rotation_step;
    return row;
}

// A linear piece (kind 1) of a width.
inline t_part_row bar_piece(const char* material, double length, double width, int32_t quantity) {
    t_part_row row = rectangle_part(material, length, width, quantity);
    row.kind = 1;
    return row;
}

inline t_stock_row rectangle_sheet(const char* material, double length, double width,
                                   int32_t quantity) {
    t_stock_row row;
    row.material = w(material);
    row.length = d(length);
    row.width = d(width);
    row.quantity = quantity;
    return row;
}

inline t_stock_row shaped_sheet(const char* material, const t_part_shape& shape, int32_t quantity) {
    t_stock_row row;
    row.material = w(material);
    row.shape = shape;
    const t_shape& main = *row.shape->main_shape;
    row.length = d(main.polygon ? main.polygon->width : main.circle->width);
    row.width = d(main.polygon ? main.polygon->height : main.circle->height);
    row.quantity = quantity;
    return row;
}

inline t_stock_row bar(const char* material, double length, double width, int32_t quantity) {
    t_stock_row row = rectangle_sheet(material, length, width, quantity);
    row.kind = 1;
    return row;
}

// Appends a row as a loaded list would hold it (row_index = its position).
inline void add_part(t_optimization_manager& m, t_part_row row) {
    row.row_index = m.parts.count();
    m.parts.items.push_back(std::move(row));
}

inline void add_stock(t_optimization_manager& m, t_stock_row row) {
    row.row_index = m.stock.count();
    m.stock.items.push_back(std::move(row));
}

// What one engine run was fed, copied from the prepared hook. The hook then asks the engine to
// stop, so no search runs: feeding and routing are observed without one.
struct t_engine_input {
    std::vector<t_true_shape_part> parts;
    std::vector<t_true_shape_sheet> sheets;
    t_nesting_parameters parameters;
};

struct t_input_capture {
    t_true_shape_optimizer* engine = nullptr;
    bool stop_after_capture = true;
    std::vector<t_engine_input> runs;

    static void hook(void* user_data) {
        t_input_capture& capture = *static_cast<t_input_capture*>(user_data);
        t_true_shape_solver& solver = capture.engine->solver;
        capture.runs.push_back({solver.parts, solver.sheets, solver.parameters});
        if (capture.stop_after_capture) capture.engine->request_stop();
    }

    // Replaces the manager's (empty) prepared hook.
    void attach(t_optimization_manager& m) {
        engine = m.true_shape_engine.get();
        m.true_shape_engine->prepared_hook = {&t_input_capture::hook, this};
    }
};

// The validator's records for one of the manager's nested sheets; the piece holes allow parts
// inside as the run's parameters said, and the gaps are those of the run's cutter. A coarser
// `arc_deviation` than the validator's default makes sheets with many large arcs affordable;
// the gap tolerance then widens to the 2 × arc_deviation by which a measured gap may fall short.
inline t_validation_report validate_manager_sheet(const t_nested_sheet& sheet,
                                                  const t_technical_parameters& parameters,
                                                  double arc_deviation = 2e-8) {
    const t_layout_sheet layout_sheet = layout_sheet_from(sheet.main_shape, sheet.holes);
    std::vector<t_layout_piece> pieces;
    for (const t_nested_piece& piece : sheet.pieces) {
        std::vector<t_hole> holes = piece.holes;
        for (t_hole& h : holes) h.parts_inside_allowed = parameters.true_shape.allow_part_in_part;
        pieces.push_back(layout_piece_from(piece.main_shape, holes));
    }
    const t_true_shape_parameters& ts = parameters.true_shape;
    t_validation_options options = cutter_gap_options(ts.cutter_type, ts.cutter_diameter);
    options.arc_deviation = arc_deviation;
    if (arc_deviation > options.gap_tolerance / 2) options.gap_tolerance = 2 * arc_deviation;
    return validate_nesting(layout_sheet, pieces, options);
}

inline int32_t total_pieces(const t_nested_sheet_list& sheets) {
    int32_t total = 0;
    for (const t_nested_sheet& sheet : sheets) total += sheet.num_pieces() * sheet.quantity;
    return total;
}

// Records the events a run posts, as a GUI queue would receive them.
class t_recording_handler : public t_nesting_event_handler {
public:
    // Takes the next event off the queue (acknowledging a progress event as a window does);
    // nothing when none arrives within the timeout.
    std::optional<t_nesting_event_type> take(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> guard(lock_);
        if (!arrived_.wait_for(guard, timeout, [&] { return !queue_.empty(); })) return {};
        const t_nesting_event_type type = queue_.front();
        queue_.pop_front();
        guard.unlock();
        if (type == g_nesting_progress_event) progress_event_taken();
        return type;
    }

    // Every event until the done event (which is the last one returned); fails the test when
    // the done event does not come within the timeout.
    std::vector<t_nesting_event_type> take_until_done(std::chrono::seconds timeout) {
        std::vector<t_nesting_event_type> events;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto event = take(std::chrono::milliseconds(50));
            if (!event) continue;
            events.push_back(*event);
            if (*event == g_nesting_done_event) return events;
        }
        ADD_FAILURE() << "no done event within the timeout";
        return events;
    }

    // Events queued but not yet taken.
    size_t pending() {
        std::lock_guard<std::mutex> guard(lock_);
        return queue_.size();
    }

protected:
    void queue_nesting_event(t_nesting_event_type type) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            queue_.push_back(type);
        }
        arrived_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<t_nesting_event_type> queue_;
};

}  // namespace optimizer_test
