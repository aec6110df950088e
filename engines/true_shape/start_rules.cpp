#include "engines/true_shape/start_rules.h"

#include <algorithm>
#include <cmath>

namespace {

enum class t_measure { height, width, box_area };

// The kept rotation whose rotated outline is smallest by the measure. Height and width need
// to be smaller by more than the tolerance to replace the current best (the first of equal
// ones wins); the box area replaces when strictly smaller. A circle gives rotation 0.
int32_t best_rotation(const t_true_shape_part& part, t_measure measure, double tol) {
    if (part.kind != 0) return 0;
    const int32_t count =
        std::min(part.rotation_count, static_cast<int32_t>(part.rotated_outlines.size()));
    int32_t best = 0;
    double best_value = 0.0;
    for (int32_t r = 0; r < count; ++r) {
        const t_polygon& outline = part.rotated_outlines[static_cast<size_t>(r)];
        double value = 0.0;
        bool better = false;
        switch (measure) {
            case t_measure::height:
                value = outline.height;
                better = value < best_value - tol;
                break;
            case t_measure::width:
                value = outline.width;
                better = value < best_value - tol;
                break;
            case t_measure::box_area:
                value = outline.width * outline.height;
                better = value < best_value;
                break;
        }
        if (r == 0 || better) {
            best = r;
            best_value = value;
        }
    }
    return best;
}

class t_mask_builder {
public:
    t_mask_builder(const t_true_shape_part& part, double tol, std::span<uint8_t> mask)
        : part_(part), tol_(tol), mask_(mask),
          count_(static_cast<int32_t>(std::min(
              {static_cast<size_t>(std::max(part.orientation_count, 0)),
               part.orientations.size(), mask.size()}))) {}

    int32_t count() const { return count_; }

    // The first entry from `first` on whose rotation is r; r itself when there is none.
    int32_t entry_of_rotation(int32_t r, int32_t first) const {
        for (int32_t e = first; e < count_; ++e)
            if (part_.orientations[static_cast<size_t>(e)].rotation == r) return e;
        return r;
    }

    // Entry e + 1 when it is the mirror image of entry e; -1 otherwise.
    int32_t twin(int32_t e) const {
        if (e < 0 || e + 1 >= count_) return -1;
        const t_orientation_entry& next = part_.orientations[static_cast<size_t>(e) + 1];
        if (next.rotation == part_.orientations[static_cast<size_t>(e)].rotation && next.mirrored)
            return e + 1;
        return -1;
    }

    // The first entry after `from` whose angle is within the tolerance of angle(from) + turn;
    // -1 when an entry with a greater angle or the end of the list comes first.
    int32_t turned(int32_t from, double turn) const {
        if (from < 0 || from >= count_) return -1;
        const double target = angle(from) + turn;
        for (int32_t i = from + 1; i < count_; ++i) {
            const double a = angle(i);
            if (std::fabs(a - target) <= tol_) return i;
            if (a > target) return -1;
        }
        return -1;
    }

    void set(int32_t e) {
        if (e >= 0 && e < count_) mask_[static_cast<size_t>(e)] = 1;
    }
    void set_with_twin(int32_t e, bool with_twin) {
        set(e);
        if (with_twin) set(twin(e));
    }

    void clear() { std::fill(mask_.begin(), mask_.begin() + count_, uint8_t{0}); }
    void write(int32_t e, uint8_t value) { mask_[static_cast<size_t>(e)] = value; }
    const t_orientation_entry& entry(int32_t e) const {
        return part_.orientations[static_cast<size_t>(e)];
    }

private:
    double angle(int32_t e) const {
        const int32_t rotation = part_.orientations[static_cast<size_t>(e)].rotation;
        if (rotation < 0 || static_cast<size_t>(rotation) >= part_.kept_angles.size()) return 0.0;
        return part_.kept_angles[static_cast<size_t>(rotation)];
    }

    const t_true_shape_part& part_;
    double tol_;
    std::span<uint8_t> mask_;
    int32_t count_;
};

}  // namespace

void set_start_mask(const t_true_shape_part& part, int32_t rule, double tolerance,
                    std::span<uint8_t> mask, t_crt_random& random) {
    t_mask_builder builder(part, tolerance, mask);
    const int32_t n = builder.count();

    if (rule >= 0 && rule <= 17) {
        builder.clear();
        if (n == 0) return;
        // Rules come in pairs (without / with twins) over three base choices, and in three
        // families: the base entry alone, with its half turn, with its quarter-turn chain.
        const int32_t family = rule / 6;
        const int32_t choice = (rule % 6) / 2;
        const bool with_twin = rule % 2 == 1;
        int32_t base = 0;
        switch (choice) {
            case 0:
                base = builder.entry_of_rotation(best_rotation(part, t_measure::height, tolerance), 0);
                break;
            case 1:
                // Searching from entry 1 picks the mirror image of rotation 0 when the part may
                // be mirrored and rotation 0 is the narrowest.
                base = builder.entry_of_rotation(best_rotation(part, t_measure::width, tolerance), 1);
                break;
            default:
                base = builder.entry_of_rotation(best_rotation(part, t_measure::box_area, tolerance),
                                                 0);
                break;
        }
        builder.set_with_twin(base, with_twin);
        if (family == 1) {
            builder.set_with_twin(builder.turned(base, 180.0), with_twin);
        } else if (family == 2) {
            int32_t last = base;
            for (int step = 0; step < 3; ++step) {
                last = builder.turned(last, 90.0);
                if (last < 0) break;
                builder.set_with_twin(last, with_twin);
            }
        }
        return;
    }
    switch (rule) {
        case 18:
            for (int32_t e = 0; e < n; ++e) builder.write(e, builder.entry(e).mirrored ? 0 : 1);
            break;
        case 19:
            for (int32_t e = 0; e < n; ++e) builder.write(e, 1);
            break;
        case 20:
            for (int32_t e = 0; e < n; ++e) builder.write(e, static_cast<uint8_t>(random.next() & 1));
            break;
        default:
            break;
    }
}
