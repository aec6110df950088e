/*
 * Turns the JSON text of one nesting benchmark into a neutral record, or into a status with the
 * place of the first fault. The path reader loads the file into memory and hands it to the text
 * reader, which checks the top-level keys and passes each entry of "items" to read_item. Expected
 * faults travel back as result values built by make_result, and reading stops at the first one.
 * The record is assembled in a local and moved to the caller only after the last item passed, so a
 * failed read leaves the caller's instance empty.
 */
#include "tests/support/nesting_instance.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using t_json = nlohmann::json;

// The widening some files apply to the strip height.
constexpr double k_strip_widening = 1.0001;

t_instance_read_result make_result(t_instance_status status, std::string where, std::string detail)
{
    t_instance_read_result result;
    result.status = status;
    result.where = std::move(where);
    result.detail = std::move(detail);
    return result;
}

// Every lookup below checks the type first: nlohmann's accessors would throw otherwise.
const t_json* member(const t_json& object, const char* key)
{
    // Null stands both for an absent key and for a parent that is not an object, so "shape":3 is
    // reported as a missing items[i].shape.type. The returned pointer points into the parsed
    // document and lives only as long as it does.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// `out` is written before the finite test, so callers must not use it after a false return.
bool finite_number(const t_json& value, double& out)
{
    if (!value.is_number()) return false;
    out = value.get<double>();
    return std::isfinite(out);
}

// Accepts integer tokens and also floating tokens with a whole value, so 3 and 3.0 both give 3,
// while 0.5 fails. A value such as 1e12 is whole but does not fit an int and fails too.
bool whole_number(const t_json& value, int& out)
{
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    double d = 0.0;
    if (!finite_number(value, d) || d != std::floor(d) || std::fabs(d) > std::numeric_limits<int>::max())
        return false;
    // The range test above has to come first: converting a double that does not fit into an int is
    // undefined behaviour.
    out = static_cast<int>(d);
    return true;
}

// Divides by the widening and accepts the result only if it lands on a whole number within a
// relative 1e-9. For 40.004 the quotient is 40, which is returned; 40.0041 gives about 40.0001,
// far outside the tolerance of 4e-8, so the file's value stays. Returning the rounded value rather
// than the quotient makes the height exactly 40.
double used_strip_height(double file_value)
{
    const double narrowed = file_value / k_strip_widening;
    const double whole = std::round(narrowed);
    if (whole != file_value && std::fabs(narrowed - whole) <= 1e-9 * std::max(1.0, whole)) return whole;
    return file_value;
}

// Checks the keys in a fixed order (id, demand, allowed_orientations, shape) and returns at the
// first fault, so an item with several faults reports the earliest. Fields are filled along the
// way; after a failure `item` is half-filled and the caller must discard it. `where` is the item's
// own path, to which the key is appended.
t_instance_read_result read_item(const t_json& json, const std::string& where, t_instance_item& item)
{
    if (!json.is_object()) return make_result(t_instance_status::bad_value, where, "not an object");
    const t_json* id = member(json, "id");
    if (id == nullptr) return make_result(t_instance_status::missing_field, where + ".id", "missing");
    if (!whole_number(*id, item.id))
        return make_result(t_instance_status::bad_value, where + ".id", "not an integer");
    const t_json* demand = member(json, "demand");
    if (demand == nullptr) return make_result(t_instance_status::missing_field, where + ".demand", "missing");
    // A demand of zero is accepted; such an item stays in the list but adds nothing to the piece
    // count or the total area.
    if (!whole_number(*demand, item.demand) || item.demand < 0)
        return make_result(t_instance_status::bad_value, where + ".demand", "not a count");

    const t_json* orientations = member(json, "allowed_orientations");
    if (orientations == nullptr)
        return make_result(t_instance_status::missing_field, where + ".allowed_orientations", "missing");
    if (!orientations->is_array() || orientations->empty())
        return make_result(t_instance_status::bad_value, where + ".allowed_orientations",
                           "not a non-empty array");
    for (size_t k = 0; k < orientations->size(); ++k) {
        double angle = 0.0;
        if (!finite_number((*orientations)[k], angle))
            return make_result(t_instance_status::bad_value,
                               where + ".allowed_orientations[" + std::to_string(k) + "]", "not a number");
        item.allowed_orientations.push_back(angle);
    }

    const t_json* shape = member(json, "shape");
    if (shape == nullptr) return make_result(t_instance_status::missing_field, where + ".shape", "missing");
    const t_json* type = member(*shape, "type");
    if (type == nullptr)
        return make_result(t_instance_status::missing_field, where + ".shape.type", "missing");
    if (!type->is_string())
        return make_result(t_instance_status::bad_value, where + ".shape.type", "not a text");
    // The unsupported type's own name goes into `detail`, so the message shows what the file asked
    // for.
    if (type->get<std::string>() != "simple_polygon")
        return make_result(t_instance_status::unsupported_shape, where + ".shape.type",
                           type->get<std::string>());
    const t_json* data = member(*shape, "data");
    if (data == nullptr)
        return make_result(t_instance_status::missing_field, where + ".shape.data", "missing");
    if (!data->is_array())
        return make_result(t_instance_status::bad_value, where + ".shape.data", "not an array");
    for (size_t k = 0; k < data->size(); ++k) {
        const t_json& pair = (*data)[k];
        t_instance_point p;
        // The order of the tests matters: the array and size checks must pass before pair[0] and
        // pair[1] are indexed.
        if (!pair.is_array() || pair.size() != 2 || !finite_number(pair[0], p.x) ||
            !finite_number(pair[1], p.y))
            return make_result(t_instance_status::bad_value, where + ".shape.data[" + std::to_string(k) + "]",
                               "not a pair of numbers");
        item.polygon.push_back(p);
    }
    // Only one closing point is removed, and only on exact equality. The size test keeps front()
    // and back() off an empty list and keeps a lone point from being matched with itself.
    if (item.polygon.size() >= 2) {
        const t_instance_point& first = item.polygon.front();
        const t_instance_point& last = item.polygon.back();
        if (first.x == last.x && first.y == last.y) item.polygon.pop_back();
    }
    // Counted after the closing point is gone: [[0,0],[1,0],[0,0]] has three entries but leaves
    // two, and fails.
    if (item.polygon.size() < 3)
        return make_result(t_instance_status::bad_value, where + ".shape.data",
                           "fewer than three distinct points");
    return make_result(t_instance_status::ok, "", "");
}

}  // namespace

double t_instance_item::area() const
{
    // Shoelace sum; the modulo joins the last vertex to the first, which is why the closing point
    // need not be stored. For (0,0), (1,0), (0,1) the terms are 0, 1 and 0, giving 0.5. An empty
    // polygon gives 0.
    double twice = 0.0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const t_instance_point& a = polygon[i];
        const t_instance_point& b = polygon[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * std::fabs(twice);
}

int t_nesting_instance::piece_count() const
{
    int count = 0;
    for (const t_instance_item& item : items) count += item.demand;
    return count;
}

double t_nesting_instance::total_area() const
{
    double area = 0.0;
    for (const t_instance_item& item : items) area += item.demand * item.area();
    return area;
}

const char* instance_status_name(t_instance_status status)
{
    switch (status) {
    case t_instance_status::not_read: return "not read";
    case t_instance_status::ok: return "ok";
    case t_instance_status::cannot_open: return "cannot open";
    case t_instance_status::syntax_error: return "syntax error";
    case t_instance_status::missing_field: return "missing field";
    case t_instance_status::bad_value: return "bad value";
    case t_instance_status::unsupported_shape: return "unsupported shape";
    }
    // Reached only for a value outside the enumerators; without a default label, compilers can
    // warn when a new status has no name here.
    return "unknown";
}

t_instance_read_result read_nesting_instance_text(std::string_view json_text, t_nesting_instance& instance)
{
    instance = t_nesting_instance{};
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    const t_json json =
        t_json::parse(json_text.begin(), json_text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return make_result(t_instance_status::syntax_error, "", "not valid JSON");
    if (!json.is_object()) return make_result(t_instance_status::bad_value, "", "not an object");

    t_nesting_instance read;
    // The name is optional: without it the instance keeps an empty name, but a name of another
    // type is an error.
    if (const t_json* name = member(json, "name")) {
        if (!name->is_string()) return make_result(t_instance_status::bad_value, "name", "not a text");
        read.name = name->get<std::string>();
    }
    const t_json* strip = member(json, "strip_height");
    if (strip == nullptr) return make_result(t_instance_status::missing_field, "strip_height", "missing");
    if (!finite_number(*strip, read.file_strip_height) || !(read.file_strip_height > 0.0))
        return make_result(t_instance_status::bad_value, "strip_height", "not a positive number");
    read.strip_height = used_strip_height(read.file_strip_height);

    const t_json* items = member(json, "items");
    if (items == nullptr) return make_result(t_instance_status::missing_field, "items", "missing");
    if (!items->is_array()) return make_result(t_instance_status::bad_value, "items", "not an array");
    for (size_t i = 0; i < items->size(); ++i) {
        t_instance_item item;
        t_instance_read_result result = read_item((*items)[i], "items[" + std::to_string(i) + "]", item);
        if (!result) return result;
        read.items.push_back(std::move(item));
    }
    instance = std::move(read);
    return make_result(t_instance_status::ok, "", "");
}

t_instance_read_result read_nesting_instance(const std::string& path, t_nesting_instance& instance)
{
    // Cleared here as well, because the return for a file that does not open happens before the
    // text reader gets to clear it.
    instance = t_nesting_instance{};
    std::ifstream file(path, std::ios::binary);
    if (!file) return make_result(t_instance_status::cannot_open, path, "cannot open");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return make_result(t_instance_status::cannot_open, path, "cannot read");
    // From here on `where` is a path inside the JSON and no longer names the file; a caller that
    // reports the fault has to add the file name itself.
    return read_nesting_instance_text(text.str(), instance);
}
