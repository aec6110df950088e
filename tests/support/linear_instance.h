#pragma once
// Reader of the one-dimensional benchmark instances (bench/data/linear): the index
// `instances.csv` (name, set, bar length, proven optimum, first-fit decreasing bars, ...) and
// the instance files (number of lengths, bar length, then "length quantity" lines).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct t_linear_instance {
    std::string name;
    std::string set;
    int64_t capacity = 0;
    int32_t optimum = 0;
    int32_t ffd = 0;                               // bars first-fit decreasing uses
    std::vector<std::pair<int64_t, int32_t>> rows;  // (length, quantity), from the file

    int64_t piece_count() const;
};

// The index rows (rows empty); empty when the file cannot be read.
std::vector<t_linear_instance> read_linear_index(const std::string& csv_path);
// Reads `instances/<name>.txt` under `folder` into `instance.rows` (and checks the capacity);
// false when the file is missing or malformed.
bool read_linear_instance(const std::string& folder, t_linear_instance& instance);
