/*
 * Collects the geometry that dxflib reports, one callback at a time, into flat lists of lines,
 * arcs, circles and polylines in world x and y. Polylines and splines arrive in pieces, so they
 * wait in pending_ until the next entity, block boundary or finish() completes them. While
 * current_block_ is set, entities go into that definition instead of the drawing, and an INSERT
 * outside a definition later copies them out through t_expander. Reading and expanding share
 * item_count, and once overflow is set both stop adding. finish() must run after the last
 * callback, or a trailing polyline or block is lost.
 */
#include "dxf/dxf_parser.h"

#include <algorithm>
#include <cmath>

#include "core/arc_geometry.h"
#include "core/platform/utf.h"

namespace {

// The one-argument overload ends the recursion of the template below, so it has to be declared
// before it.
bool finite(double v) { return std::isfinite(v); }
template <class... T>
bool finite(double v, T... rest) {
    return std::isfinite(v) && finite(rest...);
}

// Coordinates and radii: finite and within k_dxf_max_coordinate.
bool usable(double v) { return std::fabs(v) <= k_dxf_max_coordinate; }
// A NaN fails the comparison in the overload above, so usable() refuses non-finite values without
// a separate test.
template <class... T>
bool usable(double v, T... rest) {
    return usable(v) && usable(rest...);
}

// Into [0, 360).
double reduce_angle(double degrees) {
    // fmod keeps the sign of its argument: -450 gives -90, which the next line turns into 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360 when 360 is added; it has to
    // become 0 to stay inside the half-open range.
    if (a >= 360.0) a = 0.0;
    return a;
}

// x' = a x + b y + e, y' = c x + d y + f.
struct t_affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    t_point apply(double x, double y) const { return {a * x + b * y + e, c * x + d * y + f}; }
    t_point apply_linear(double x, double y) const { return {a * x + b * y, c * x + d * y}; }
    double determinant() const { return a * d - b * c; }
    // this ∘ other: other first.
    t_affine then_after(const t_affine& o) const {
        // The inner translation passes through the outer linear part before the outer translation
        // is added, so the order of the two operands matters.
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                a * o.e + b * o.f + e, c * o.e + d * o.f + f};
    }
    // Circles stay circles: the two columns are orthogonal and equally long.
    bool is_similarity() const {
        // p and q are the squared lengths of the columns. Scales (2, 2) give 4 and 4 and pass at
        // any rotation; scales (2, 1) give 4 and 1 and fail. The test p > 0 refuses the all-zero
        // matrix, which would otherwise meet both tolerances of 0.
        const double p = a * a + c * c, q = b * b + d * d;
        const double tol = 1e-9 * std::max(p, q);
        return p > 0.0 && std::fabs(a * b + c * d) <= tol && std::fabs(p - q) <= tol;
    }
    bool is_finite() const { return finite(a, b, c, d, e, f); }
};

// The placement of one array cell of an INSERT: minus the base point, scaled, moved by the
// cell's offset, rotated, moved to the insertion point and, for extrusion (0, 0, -1),
// mirrored in x.
t_affine insert_transform(const t_dxf_insert& insert, double base_x, double base_y, int column,
                          int row) {
    const double theta = insert.rotation * k_degrees_to_radians;
    const double cs = std::cos(theta), sn = std::sin(theta);
    // The base point is scaled but the cell spacing is not. With base 1, scale 3, column 2 and
    // spacing 10 the offset is -3 + 20 = 17, which is then rotated along with the block.
    const double ox = insert.scale_x * -base_x + column * insert.column_spacing;
    const double oy = insert.scale_y * -base_y + row * insert.row_spacing;
    t_affine t{cs * insert.scale_x, -sn * insert.scale_y, sn * insert.scale_x, cs * insert.scale_y,
               cs * ox - sn * oy + insert.x, sn * ox + cs * oy + insert.y};
    // The whole x row changes sign, the translation included, because the insertion point is
    // itself given in the mirrored system.
    if (insert.mirrored) {
        t.a = -t.a;
        t.b = -t.b;
        t.e = -t.e;
    }
    return t;
}

// Gives the direction of a vector in degrees within [0, 360), where atan2 alone would give
// negative angles below the x axis.
double direction_angle(const t_point& v) {
    return reduce_angle(std::atan2(v.y, v.x) * k_radians_to_degrees);
}

std::u16string wide(std::string_view text) { return utf8_to_utf16(text); }

}  // namespace

std::string t_dxf_parser::current_layer() { return getAttributes().getLayer(); }

// Returns 1 for a normal along +z, -1 along -z, and 0 for a tilted, zero or non-finite one. The
// tolerance is relative to n[2], so the normal need not have unit length. Callers treat 0 as an
// entity that cannot be read.
int t_dxf_parser::extrusion_sign() {
    const double* n = getExtrusion()->getDirection();
    if (!finite(n[0], n[1], n[2]) || n[2] == 0.0) return 0;
    const double tol = 1e-9 * std::fabs(n[2]);
    if (std::fabs(n[0]) > tol || std::fabs(n[1]) > tol) return 0;
    return n[2] > 0.0 ? 1 : -1;
}

void t_dxf_parser::skip() {
    // Inside a definition the loss is counted on the block and added to the drawing's total at
    // each placement: a block placed twice counts it twice, one never placed not at all.
    if (current_block_) ++current_block_->skipped;
    else ++skipped_entities;
}

bool t_dxf_parser::in_paper_space() {
    // Inside a definition the flag belongs to the block's own layout; where the block goes is
    // decided by its INSERT.
    if (current_block_ || !getAttributes().isInPaperSpace()) return false;
    skip();
    return true;
}

// Charges n items against the limit and tells whether the caller may go on. Reaching
// k_dxf_max_items exactly is still allowed. Once overflow is set it stays set, so later callbacks
// return here without storing anything.
bool t_dxf_parser::take(int64_t n) {
    if (overflow) return false;
    item_count += n;
    if (item_count > k_dxf_max_items) {
        overflow = true;
        return false;
    }
    return true;
}

void t_dxf_parser::end_pending() {
    if (!pending_) return;
    // The outline is moved out and pending_ cleared first, so every early return below still
    // leaves nothing pending.
    t_dxf_pending_polyline p = std::move(*pending_);
    pending_.reset();
    // Whoever cleared usable has already counted the entity as skipped, so it is dropped here
    // without counting it again.
    if (!p.usable) return;
    // Three or more fit points replace the control points as the outline; with fewer, the control
    // points stay.
    if (p.is_spline && p.fit.size() >= 3) p.polyline.vertices.assign(p.fit.begin(), p.fit.end());
    if (p.polyline.vertices.empty()) return;
    if (current_block_) current_block_->polylines.push_back(std::move(p.polyline));
    else polylines.push_back(std::move(p.polyline));
}

// Does nothing without an open block, so it can follow endBlock() or be called again by finish().
void t_dxf_parser::close_block() {
    if (!current_block_) return;
    blocks.push_back(std::move(*current_block_));
    current_block_.reset();
}

void t_dxf_parser::finish() {
    // The pending outline must be stored before the block closes; the other way round it would
    // land in the drawing's own list.
    end_pending();
    close_block();
}

void t_dxf_parser::addLayer(const DL_LayerData& data) {
    if (!take(1)) return;
    layer_names.push_back(data.name);
    if (hooks_.on_layer) hooks_.on_layer(wide(data.name));
}

void t_dxf_parser::addBlock(const DL_BlockData& data) {
    if (!take(1)) return;
    // A new block also ends a definition that had no end of its own. The pending outline goes
    // first so that it still joins the earlier block.
    end_pending();
    close_block();
    current_block_.emplace();
    current_block_->name = data.name;
    if (finite(data.bpx, data.bpy)) {
        current_block_->base_x = data.bpx;
        current_block_->base_y = data.bpy;
    }
    if (hooks_.on_block) hooks_.on_block(wide(data.name), data.bpx, data.bpy, data.bpz);
}

void t_dxf_parser::endBlock() {
    if (overflow) return;
    end_pending();
    close_block();
    if (hooks_.on_block_end) hooks_.on_block_end();
}

void t_dxf_parser::addLine(const DL_LineData& data) {
    if (!take(1)) return;
    // An entity that starts here is the sign that the previous polyline has had its last vertex.
    end_pending();
    if (in_paper_space()) return;
    const std::string layer = current_layer();
    // LINE coordinates are world coordinates whatever the extrusion says.
    if (usable(data.x1, data.y1, data.x2, data.y2)) {
        t_dxf_line line{data.x1, data.y1, data.x2, data.y2, layer};
        if (current_block_) current_block_->lines.push_back(std::move(line));
        else lines.push_back(std::move(line));
    } else {
        skip();
    }
    // Hooks receive the values as the file states them, also for a line just skipped as unusable
    // and for lines inside definitions. Lines in paper space never get this far.
    if (hooks_.on_line) hooks_.on_line(data.x1, data.y1, data.z1, data.x2, data.y2, data.z2, wide(layer));
}

void t_dxf_parser::addArc(const DL_ArcData& data) {
    if (!take(1)) return;
    end_pending();
    if (in_paper_space()) return;
    const std::string layer = current_layer();
    const int sign = extrusion_sign();
    // Centre and radius can each lie in range while their sum does not, so the sum is tested as
    // well.
    if (usable(data.cx, data.cy, data.radius) && usable(data.cx + data.radius, data.cy + data.radius) &&
        finite(data.angle1, data.angle2) && data.radius > 0.0 && sign != 0) {
        t_dxf_arc arc;
        double cx = data.cx;
        double a1 = reduce_angle(data.angle1), a2 = reduce_angle(data.angle2);
        if (sign < 0) {
            // Seen from the other side the arc runs clockwise; it stays counter-clockwise
            // with its ends swapped.
            cx = -cx;
            // Mirroring in x sends angle t to 180 - t. An arc from 0 to 90 gets ends at 180 and
            // 90, and swapped it runs counter-clockwise from 90 to 180.
            const double s = reduce_angle(180.0 - a2), e = reduce_angle(180.0 - a1);
            a1 = s;
            a2 = e;
        }
        arc.centre = {cx, data.cy};
        arc.radius = data.radius;
        arc.start_angle = a1;
        arc.end_angle = a2;
        // An arc through zero wraps: 350 to 10 gives 10 + 360 - 350 = 20. Equal angles give 360, a
        // full turn.
        arc.sweep_angle = a2 > a1 ? a2 - a1 : a2 + 360.0 - a1;
        const double r1 = a1 * k_degrees_to_radians, r2 = a2 * k_degrees_to_radians;
        arc.start = {cx + data.radius * std::cos(r1), data.cy + data.radius * std::sin(r1)};
        arc.end = {cx + data.radius * std::cos(r2), data.cy + data.radius * std::sin(r2)};
        arc.layer = layer;
        if (current_block_) current_block_->arcs.push_back(std::move(arc));
        else arcs.push_back(std::move(arc));
    } else {
        skip();
    }
    if (hooks_.on_arc) {
        // The end points for the hook are worked out again from the file's own centre and angles,
        // because those stored in the arc may be mirrored.
        const double r1 = data.angle1 * k_degrees_to_radians, r2 = data.angle2 * k_degrees_to_radians;
        hooks_.on_arc(data.cx, data.cy, data.cz, data.radius, data.angle1, data.angle2,
                      data.cx + data.radius * std::cos(r1), data.cy + data.radius * std::sin(r1),
                      data.cx + data.radius * std::cos(r2), data.cy + data.radius * std::sin(r2),
                      wide(layer));
    }
}

void t_dxf_parser::addCircle(const DL_CircleData& data) {
    if (!take(1)) return;
    end_pending();
    if (in_paper_space()) return;
    const std::string layer = current_layer();
    const int sign = extrusion_sign();
    if (usable(data.cx, data.cy, data.radius) && usable(data.cx + data.radius, data.cy + data.radius) &&
        data.radius > 0.0 && sign != 0) {
        t_dxf_circle circle;
        circle.radius = data.radius;
        circle.centre_x = sign < 0 ? -data.cx : data.cx;
        circle.centre_y = data.cy;
        circle.layer = layer;
        if (current_block_) current_block_->circles.push_back(std::move(circle));
        else circles.push_back(std::move(circle));
    } else {
        skip();
    }
    if (hooks_.on_circle) hooks_.on_circle(data.cx, data.cy, data.cz, data.radius, wide(layer));
}

void t_dxf_parser::addPolyline(const DL_PolylineData& data) {
    if (!take(1)) return;
    end_pending();
    const std::string layer = current_layer();
    const int sign = extrusion_sign();
    pending_.emplace();
    pending_->polyline.layer = layer;
    pending_->polyline.flags = data.flags;
    pending_->mirrored = sign < 0;
    if (getAttributes().isInPaperSpace() && !current_block_) {
        // Its vertices are dropped with it.
        pending_->usable = false;
        skip();
        return;
    }
    pending_->usable = sign != 0;
    // Counted once for the whole polyline: with usable false, addVertex ignores its vertices and
    // does not count them as skipped.
    if (sign == 0) skip();
    if (hooks_.on_polyline)
        hooks_.on_polyline(static_cast<int32_t>(data.number), data.flags, wide(layer));
}

void t_dxf_parser::addVertex(const DL_VertexData& data) {
    if (!take(1)) return;
    // A vertex with no usable outline to join still costs an item and still reaches the hook, but
    // is not stored.
    if (pending_ && pending_->usable) {
        if (usable(data.x, data.y) && std::isfinite(data.bulge)) {
            t_dxf_vertex v;
            v.x = pending_->mirrored ? -data.x : data.x;
            v.y = data.y;
            // Mirroring reverses the turning direction, so the sign of the bulge flips with x;
            // otherwise the arc would curve to the wrong side of its chord.
            v.bulge = pending_->mirrored ? -data.bulge : data.bulge;
            pending_->polyline.append_vertex(v);
        } else {
            // One bad vertex drops the whole polyline rather than leaving an outline with a corner
            // missing. Clearing usable also keeps later bad vertices from being counted.
            pending_->usable = false;
            skip();
        }
    }
    if (hooks_.on_vertex) hooks_.on_vertex(data.x, data.y, data.z, data.bulge);
}

void t_dxf_parser::addSpline(const DL_SplineData& data) {
    if (!take(1)) return;
    // Runs before the flag test so that the points of a refused spline find nothing pending and
    // cannot be appended to the previous polyline.
    end_pending();
    // Only splines with flag value 1024 or more become polygons (no curve is evaluated).
    if (data.flags < 1024) {
        skip();
        return;
    }
    const std::string layer = current_layer();
    pending_.emplace();
    pending_->polyline.layer = layer;
    // Only the closed bit is kept, the bit the import later reads to decide whether the last
    // vertex joins the first.
    pending_->polyline.flags = data.flags & 1;
    pending_->is_spline = true;
    if (getAttributes().isInPaperSpace() && !current_block_) {
        pending_->usable = false;
        skip();
        return;
    }
    if (hooks_.on_polyline) hooks_.on_polyline(0, data.flags, wide(layer));
}

// Shared by control and fit points. The two kinds are gathered apart, since end_pending() can
// choose between them only when all have arrived. The bulge is not set, so the points are joined
// by straight edges.
void t_dxf_parser::add_spline_point(double x, double y, double z, bool fit) {
    if (!take(1)) return;
    if (pending_ && pending_->usable) {
        if (usable(x, y)) {
            t_dxf_vertex v;
            v.x = x;
            v.y = y;
            if (fit && pending_->is_spline) pending_->fit.push_back(v);
            else pending_->polyline.append_vertex(v);
        } else {
            pending_->usable = false;
            skip();
        }
    }
    if (hooks_.on_vertex) hooks_.on_vertex(x, y, z, 0.0);
}

void t_dxf_parser::addControlPoint(const DL_ControlPointData& data) {
    add_spline_point(data.x, data.y, data.z, false);
}

void t_dxf_parser::addFitPoint(const DL_FitPointData& data) { add_spline_point(data.x, data.y, data.z, true); }

void t_dxf_parser::addEllipse(const DL_EllipseData&) {
    // Ellipses are not read; other entity kinds leave a pending polyline pending.
    if (!take(1)) return;
    skip();
}

void t_dxf_parser::setVariableInt(const std::string& key, int value, int /*code*/) {
    if (key == "$INSUNITS") drawing_units = value;
}

void t_dxf_parser::addInsert(const DL_InsertData& data) {
    if (!take(1)) return;
    end_pending();
    if (in_paper_space()) return;
    const std::string layer = current_layer();
    const int sign = extrusion_sign();
    // The insertion point must lie in the coordinate range, while scales, angle and spacings need
    // only be finite: the placed geometry is checked point by point during expansion.
    if (usable(data.ipx, data.ipy) && finite(data.sx, data.sy, data.angle, data.colSp, data.rowSp) && sign != 0) {
        t_dxf_insert insert;
        insert.block_name = data.name;
        insert.x = data.ipx;
        insert.y = data.ipy;
        insert.scale_x = data.sx;
        insert.scale_y = data.sy;
        insert.rotation = data.angle;
        // Zero or negative counts become 1, so an INSERT that is no array still places one cell.
        insert.columns = std::max(data.cols, 1);
        insert.rows = std::max(data.rows, 1);
        insert.column_spacing = data.colSp;
        insert.row_spacing = data.rowSp;
        insert.mirrored = sign < 0;
        // An INSERT inside a definition belongs to that block and is placed with it.
        if (current_block_) current_block_->inserts.push_back(std::move(insert));
        else expand_insert(insert, layer);
    } else {
        skip();
    }
    // Expanding the block may have used up the item limit, so overflow is tested again before the
    // hook.
    if (overflow) return;
    if (hooks_.on_insert)
        hooks_.on_insert(wide(data.name), data.ipx, data.ipy, data.ipz, data.sx, data.sy, data.sz,
                         data.angle, wide(layer));
}

namespace {

// Copies block instances into the drawing's own lists.
struct t_expander {
    t_dxf_parser& parser;
    // Everything placed takes the layer of the outermost INSERT; the layers of the block's own
    // entities and of nested inserts are not used.
    const std::string& layer;
    std::vector<const std::string*> path;  // names of the blocks being placed

    // Stops definitions that contain each other: when A holds B and B holds A, the second A is
    // found on the path and is not placed.
    bool reaches_itself(const std::string& name) const {
        for (const std::string* n : path) {
            if (*n == name) return true;
        }
        return false;
    }

    bool take(int64_t n) {
        if (parser.overflow) return false;
        parser.item_count += n;
        if (parser.item_count > k_dxf_max_items) parser.overflow = true;
        return !parser.overflow;
    }

    // Places every cell of one INSERT, and through place_block the inserts nested in it. `outer`
    // is the transform of the enclosing block instance and depth counts the nesting from 1. An
    // insert nested too deeply or in a cycle counts as one skipped entity.
    void place_insert(const t_dxf_insert& insert, const t_affine& outer, int depth) {
        if (depth > k_dxf_max_insert_depth || reaches_itself(insert.block_name)) {
            ++parser.skipped_entities;
            return;
        }
        // Every cell costs at least one item: an array that cannot fit ends the read at once.
        const bool defined = std::any_of(parser.blocks.begin(), parser.blocks.end(),
                                         [&](const t_dxf_block& b) { return b.name == insert.block_name; });
        // The product is taken in 64 bits because 100000 rows by 100000 columns do not fit in 32.
        // An undefined name is let through: it matches no block below and places nothing, so its
        // array size does no harm.
        if (defined && static_cast<int64_t>(insert.rows) * insert.columns > k_dxf_max_items - parser.item_count) {
            parser.overflow = true;
            return;
        }
        path.push_back(&insert.block_name);
        // The loop does not stop at the first match: if several definitions share the name, each
        // of them is placed.
        for (size_t b = 0; b < parser.blocks.size() && !parser.overflow; ++b) {
            if (parser.blocks[b].name != insert.block_name) continue;
            for (int32_t row = 0; row < insert.rows && !parser.overflow; ++row) {
                for (int32_t column = 0; column < insert.columns; ++column) {
                    // The break leaves only the column loop; the conditions of the two outer loops
                    // then see overflow and end as well.
                    if (!take(1)) break;
                    const t_dxf_block& block = parser.blocks[b];
                    // The cell's own placement acts first and the enclosing instance's second.
                    const t_affine t =
                        outer.then_after(insert_transform(insert, block.base_x, block.base_y, column, row));
                    place_block(b, t, depth);
                }
            }
        }
        // Taking the name off again lets a sibling insert place the same block; only an ancestor
        // counts as a cycle.
        path.pop_back();
    }

    void place_block(size_t index, const t_affine& t, int depth) {
        // Nested scales multiply and can overflow to infinity. Such an instance is given up whole,
        // nested inserts included, and counts as one skipped entity.
        if (!t.is_finite()) {
            ++parser.skipped_entities;
            return;
        }
        const bool similar = t.is_similarity();
        const double det = t.determinant();
        // For a similarity this is the common length factor: scales (-2, 2) have determinant -4
        // and give 2. The sign of the determinant tells separately whether the instance is
        // mirrored.
        const double scale = std::sqrt(std::fabs(det));
        const t_dxf_block& block = parser.blocks[index];
        parser.skipped_entities += block.skipped;

        for (const t_dxf_circle& source : block.circles) {
            if (!take(1)) return;
            const t_point c = t.apply(source.centre_x, source.centre_y);
            const double r = source.radius * scale;
            // Under unequal scales a circle would become an ellipse, which the lists cannot hold,
            // so it is skipped. Lines below need no such test, as any affine transform keeps them
            // straight.
            if (!similar || !usable(c.x, c.y, r) || !usable(c.x + r, c.y + r) || !(r > 0.0)) {
                ++parser.skipped_entities;
                continue;
            }
            t_dxf_circle circle;
            circle.radius = r;
            circle.centre_x = c.x;
            circle.centre_y = c.y;
            circle.layer = layer;
            parser.circles.push_back(std::move(circle));
        }
        for (const t_dxf_line& source : block.lines) {
            if (!take(1)) return;
            const t_point p = t.apply(source.x1, source.y1), q = t.apply(source.x2, source.y2);
            if (!usable(p.x, p.y, q.x, q.y)) {
                ++parser.skipped_entities;
                continue;
            }
            parser.lines.push_back({p.x, p.y, q.x, q.y, layer});
        }
        for (const t_dxf_arc& source : block.arcs) {
            if (!take(1)) return;
            if (!similar) {
                ++parser.skipped_entities;
                continue;
            }
            t_dxf_arc arc;
            arc.centre = t.apply(source.centre.x, source.centre.y);
            arc.radius = source.radius * scale;
            // A similarity keeps the size of an angle, so the sweep is copied unchanged, mirrored
            // or not.
            arc.sweep_angle = source.sweep_angle;
            t_point s = t.apply(source.start.x, source.start.y);
            t_point e = t.apply(source.end.x, source.end.y);
            const double rs = source.start_angle * k_degrees_to_radians;
            const double re = source.end_angle * k_degrees_to_radians;
            // Transforming the direction itself covers rotation, negative scales and mirroring in
            // one step: 30 degrees in a block turned by 90 becomes 120. The translation must stay
            // out, as a direction has no position.
            double start_angle = direction_angle(t.apply_linear(std::cos(rs), std::sin(rs)));
            double end_angle = direction_angle(t.apply_linear(std::cos(re), std::sin(re)));
            if (det < 0.0) {
                // A mirrored arc runs clockwise: swap its ends to keep it counter-clockwise.
                std::swap(s, e);
                std::swap(start_angle, end_angle);
            }
            arc.start = s;
            arc.end = e;
            arc.start_angle = start_angle;
            arc.end_angle = end_angle;
            arc.layer = layer;
            if (!usable(arc.centre.x, arc.centre.y, arc.radius, s.x, s.y, e.x, e.y) ||
                !usable(arc.centre.x + arc.radius, arc.centre.y + arc.radius) || !(arc.radius > 0.0)) {
                ++parser.skipped_entities;
                continue;
            }
            parser.arcs.push_back(std::move(arc));
        }
        for (const t_dxf_polyline& source : block.polylines) {
            // The polyline and its vertices are charged together before any copying, so a large
            // outline cannot exceed the limit halfway through.
            if (!take(1 + source.count())) return;
            bool bulged = false;
            for (const t_dxf_vertex& v : source.vertices) bulged = bulged || v.bulge != 0.0;
            // Unequal scales are harmless to straight edges, but a bulge describes a circular arc,
            // so a single bulged vertex rules out the whole polyline.
            if (bulged && !similar) {
                ++parser.skipped_entities;
                continue;
            }
            t_dxf_polyline polyline;
            polyline.layer = layer;
            polyline.flags = source.flags;
            bool ok = true;
            for (const t_dxf_vertex& v : source.vertices) {
                const t_point p = t.apply(v.x, v.y);
                ok = ok && usable(p.x, p.y);
                t_dxf_vertex copy;
                copy.x = p.x;
                copy.y = p.y;
                // A negative determinant reverses the turning direction, from mirroring at any
                // level of nesting, and the bulge follows it.
                copy.bulge = det < 0.0 ? -v.bulge : v.bulge;
                polyline.append_vertex(copy);
            }
            if (!ok) {
                ++parser.skipped_entities;
                continue;
            }
            parser.polylines.push_back(std::move(polyline));
        }
        // Placing only appends to the drawing's own lists, so the block stays where it is.
        for (const t_dxf_insert& insert : block.inserts) {
            if (parser.overflow) return;
            // The instance's full transform becomes the outer one for the nested insert, so
            // placements accumulate level by level.
            place_insert(insert, t, depth + 1);
        }
    }
};

}  // namespace

// Only definitions already in `blocks` can be placed: a name not yet defined when its INSERT is
// read adds nothing. Expansion starts from the identity transform at depth 1.
void t_dxf_parser::expand_insert(const t_dxf_insert& insert, const std::string& layer) {
    t_expander expander{*this, layer, {}};
    expander.place_insert(insert, t_affine{}, 1);
}
