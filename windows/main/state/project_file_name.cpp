#include "windows/main/state/project_file_name.h"

#include "core/number_text.h"

std::string default_project_file_name(std::string_view project_text, const std::tm& local_time)
{
    return std::string(project_text) + "_TOLQ_" + format_timestamp(local_time);
}

std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return local_time;
}
