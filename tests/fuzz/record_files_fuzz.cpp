// libFuzzer harness for the parts and stock file readers (the parts toolbar's Open, the stock
// import, "stock.xml" at start-up): any bytes must give a clean answer, never a crash, a
// sanitizer report or an unbounded allocation; and what a reader takes, saved as the window
// saves it (in its own file and in a project), opens again: the program never writes what it
// refuses. Corpus: tests/data/project/*.xml, tests/data/project/reopen/*.xml and
// tests/data/project_file/*.xml.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "project/project_file.h"
#include "project/record_files.h"

namespace {

std::string scratch_path(const char* name)
{
    return std::string("/tmp/velmora_fuzz_") + std::to_string(getpid()) + "_" + name;
}

[[noreturn]] void refused_what_was_written(const char* what, const t_refused_value& refused)
{
    std::fprintf(stderr, "the saved %s is refused: %s\n", what, refused_value_place(refused).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = scratch_path("records_input.xml");
    static const std::string output = scratch_path("records_output.xml");
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    t_parts_list parts;
    t_stock_list stock;
    const bool parts_read = import_parts_file(parts, input);
    const bool stock_read = load_stock_file(stock, input);
    t_refused_value refused;
    if (parts_read) {
        if (!export_parts_file(parts, output))
            std::abort();
        t_parts_list again;
        if (!import_parts_file(again, output, &refused))
            refused_what_was_written("parts file", refused);
    }
    if (stock_read) {
        if (!save_stock_file(stock, output))
            std::abort();
        t_stock_list again;
        if (!load_stock_file(again, output, &refused))
            refused_what_was_written("stock file", refused);
    }
    if (parts_read || stock_read) {
        const t_technical_parameters parameters;
        if (!save_project(output, parts, true, stock, true, parameters, true, nullptr, nullptr, nullptr, false, nullptr,
                          nullptr))
            std::abort();
        t_parts_list parts_again;
        t_stock_list stock_again;
        t_technical_parameters parameters_again;
        t_rectangular_sheet_list rectangular;
        t_bar_result_list linear;
        t_nested_sheet_list nested;
        t_project_read_result detail;
        if (load_project(output, parts_again, true, stock_again, true, parameters_again, true, rectangular, true,
                         linear, nested, true, nullptr, false, &detail) != 1)
            refused_what_was_written("project", detail.refused);
    }
    return 0;
}
