// libFuzzer harness for the project file reader: any bytes must give a clean answer (a
// refusal, or records that save again and whose saved file opens again: the program never
// writes what it refuses), never a crash, a sanitizer report or an unbounded allocation.
// Corpus: tests/data/project_file/*.xml and tests/data/project/*.xml.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "project/project_file.h"

namespace {

std::string scratch_path(const char* name)
{
    return std::string("/tmp/velmora_fuzz_") + std::to_string(getpid()) + "_" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = scratch_path("input.xml");
    static const std::string output = scratch_path("output.xml");
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    t_interface_settings interface_settings;
    if (load_project(input, parts, true, stock, true, parameters, true, rectangular, true, linear, nested, true,
                     &interface_settings, true) == 1) {
        if (!save_project(output, parts, true, stock, true, parameters, true, &rectangular, nullptr, &nested, true,
                          nullptr, &interface_settings))
            std::abort();
        t_parts_list parts_again;
        t_stock_list stock_again;
        t_technical_parameters parameters_again;
        t_rectangular_sheet_list rectangular_again;
        t_nested_sheet_list nested_again;
        t_interface_settings settings_again;
        t_project_read_result detail;
        if (load_project(output, parts_again, true, stock_again, true, parameters_again, true, rectangular_again, true,
                         linear, nested_again, true, &settings_again, true, &detail) != 1) {
            std::fprintf(stderr, "the saved project is refused: %s\n", refused_value_place(detail.refused).c_str());
            std::abort();
        }
    }
    return 0;
}
