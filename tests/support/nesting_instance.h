#pragma once
// Reader of the public irregular-nesting benchmark instances kept in bench/data/nesting/
// (JSON: a name, a strip height and items with a demand, allowed orientations in degrees and a
// closed simple polygon). The record is neutral: the engine's tests and benchmarks turn it
// into parts and sheets themselves.
#include <string>
#include <string_view>
#include <vector>

struct t_instance_point {
    double x = 0.0;
    double y = 0.0;
};

struct t_instance_item {
    int id = 0;
    int demand = 0;
    std::vector<double> allowed_orientations;  // degrees, as listed in the file
    std::vector<t_instance_point> polygon;     // without the repeated closing point

    // Area of the polygon (its magnitude, whatever the orientation).
    double area() const;
};

struct t_nesting_instance {
    std::string name;
    // The fixed side of the strip. Some files widen it by 0.01 % (40.004 for 40); that
    // widening is undone here when it gives back a whole number. The file's own value is kept
    // in `file_strip_height`.
    double strip_height = 0.0;
    double file_strip_height = 0.0;
    std::vector<t_instance_item> items;

    // Pieces to place: the sum of the demands.
    int piece_count() const;
    // Sum of demand × polygon area.
    double total_area() const;
};

enum class t_instance_status {
    not_read,  // nothing was read (the state of a default result)
    ok,
    cannot_open,        // the file cannot be opened or read
    syntax_error,       // not JSON
    missing_field,      // a required key is absent
    bad_value,          // a key holds a value of the wrong type or out of range
    unsupported_shape,  // a shape type other than "simple_polygon"
};

struct t_instance_read_result {
    t_instance_status status = t_instance_status::not_read;
    std::string where;   // path of the offending value, e.g. "items[3].shape.data[2]"
    std::string detail;  // what is wrong with it

    bool ok() const { return status == t_instance_status::ok; }
    explicit operator bool() const { return ok(); }
};

const char* instance_status_name(t_instance_status status);

// Reads an instance. On any failure `instance` is left empty (default values, no items).
t_instance_read_result read_nesting_instance(const std::string& path, t_nesting_instance& instance);
t_instance_read_result read_nesting_instance_text(std::string_view json_text, t_nesting_instance& instance);

#ifdef VELMORA_BENCH_DATA_DIR
// Where an instance lies: a bare name ("jakobs1", "shapes0", "shirts") names a file of the
// project's own copy in bench/data/nesting/; anything with a '/' or ending in ".json" is a path
// and is taken as it is. Available to the targets that get the data folder as a compile
// definition (tests, benchmarks, tools).
inline std::string nesting_instance_path(std::string_view name_or_path)
{
    const bool is_path = name_or_path.find('/') != std::string_view::npos ||
                         name_or_path.ends_with(".json");
    if (is_path) return std::string(name_or_path);
    return std::string(VELMORA_BENCH_DATA_DIR) + "/nesting/" + std::string(name_or_path) + ".json";
}
#endif
