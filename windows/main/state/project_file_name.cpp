#include "windows/main/state/project_file_name.h"

#include "core/number_text.h"

std::string default_project_file_name(std::string_view project_text, const std::tm& local_time)
{
    return std::string(project_text) + "_TOLQ_" + format_timestamp(local_time);
}

std::string with_project_extension(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    std::string result(path);
    if (dot == std::string_view::npos || dot <= name_start)
        result += ".xml";
    else if (dot + 1 == path.size())
        result += "xml";
    return result;
}

std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return local_time;
}
