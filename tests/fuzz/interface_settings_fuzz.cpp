// libFuzzer harness for the interface settings file reader: any bytes must give a clean
// answer (a refusal, or records that save again), never a crash, a sanitizer report or an
// unbounded allocation. Corpus: tests/data/settings/*.xml.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "settings/app_state.h"
#include "settings/interface_settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = "/tmp/velmora_fuzz_settings_" + std::to_string(getpid());
    static const std::string input = base + "_input.xml";
    static const std::string output = base + "_output.xml";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    t_app_state state;
    create_start_up_layout(state);
    if (load_interface_settings(state, input) && !save_interface_settings(state, output))
        std::abort();
    return 0;
}
