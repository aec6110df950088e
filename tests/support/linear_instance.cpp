/*
 * Loads cutting instances in two steps. The index reader turns each CSV row into an instance
 * without rows, and the instance reader then uses its name to open the matching text file and fill
 * in lengths and quantities. The capacity from the index serves as a cross-check on that file.
 */
#include "tests/support/linear_instance.h"

#include <fstream>
#include <sstream>

int64_t t_linear_instance::piece_count() const {
    int64_t n = 0;
    for (const auto& row : rows) n += row.second;
    return n;
}

std::vector<t_linear_instance> read_linear_index(const std::string& csv_path) {
    std::vector<t_linear_instance> index;
    std::ifstream in(csv_path);
    std::string line;
    if (!std::getline(in, line)) return index;  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) fields.push_back(cell);
        // Field 8 is read below, so shorter lines are passed over.
        if (fields.size() < 9) continue;
        t_linear_instance instance;
        instance.name = fields[0];
        instance.set = fields[1];
        instance.capacity = std::stoll(fields[2]);
        instance.optimum = std::stoi(fields[5]);
        instance.ffd = std::stoi(fields[8]);
        index.push_back(instance);
    }
    return index;
}

bool read_linear_instance(const std::string& folder, t_linear_instance& instance) {
    std::ifstream in(folder + "/instances/" + instance.name + ".txt");
    int64_t kinds = 0;
    int64_t capacity = 0;
    if (!(in >> kinds >> capacity) || kinds < 0) return false;
    // A capacity of 0 means none is known yet, and the file's value is then accepted.
    if (instance.capacity != 0 && capacity != instance.capacity) return false;
    instance.capacity = capacity;
    // Clearing first keeps a repeated read from adding the rows twice.
    instance.rows.clear();
    for (int64_t k = 0; k < kinds; ++k) {
        int64_t length = 0;
        int32_t quantity = 0;
        if (!(in >> length >> quantity)) return false;
        instance.rows.emplace_back(length, quantity);
    }
    return true;
}
