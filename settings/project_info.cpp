/*
 * Takes the local time into a project header and writes that header into a pugixml tree. Each text
 * or number goes the same way: child_or_append finds or makes the element, then set_element_text
 * puts the value into it, so a second write over the same root changes values and adds nothing.
 * The date is a nested element filled by the same two steps. On a fresh root the order of the
 * write calls is the order of the elements. Reading back covers the comments alone.
 */
#include "settings/project_info.h"

#include <string>

#include "core/xml_values.h"

t_project_info* g_project_info = nullptr;

namespace {

// The child `name` of parent, created when missing, so that writing a header twice into
// one document replaces its values instead of adding a second header.
pugi::xml_node child_or_append(pugi::xml_node parent, const char* name)
{
    // pugixml returns the first child of that name, so where a root already holds duplicates only
    // the first is rewritten.
    pugi::xml_node child = parent.child(name);
    return child ? child : parent.append_child(name);
}

// Sets the element's value text, replacing the text it holds.
void set_element_text(pugi::xml_node element, const std::string& text)
{
    pugi::xml_node value = element.first_child();
    // Comments and nested elements ahead of the text are stepped over, since set_value on them
    // would not change what the element reads as.
    while (value && value.type() != pugi::node_pcdata && value.type() != pugi::node_cdata)
        value = value.next_sibling();
    if (!value)
        value = element.append_child(pugi::node_pcdata);
    value.set_value(text.c_str());
}

void write_header_text(pugi::xml_node root, const char* name, const t_wide_string& text)
{
    set_element_text(child_or_append(root, name), text.to_utf8());
}

}  // namespace

t_date_time date_time_from_tm(const std::tm& local_time)
{
    t_date_time date_time;
    // The C offsets pass through with nothing added back: 5 March 2023 is stored as year 123, mon
    // 2, mday 5.
    date_time.year = local_time.tm_year;
    date_time.mon = local_time.tm_mon;
    date_time.mday = local_time.tm_mday;
    date_time.hour = local_time.tm_hour;
    date_time.min = local_time.tm_min;
    date_time.sec = local_time.tm_sec;
    date_time.isdst = local_time.tm_isdst;
    return date_time;
}

t_date_time local_date_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    // When the clock value cannot be broken down, the result is the all-zero record, not a
    // half-filled one.
    if (localtime_r(&now, &local_time) == nullptr)
        return t_date_time{};
    return date_time_from_tm(local_time);
}

t_project_info init_project_info()
{
    t_project_info info;
    info.creation_time = local_date_time_now();
    return info;
}

void clear_date_time(t_date_time& date_time)
{
    date_time = t_date_time{};
}

void write_datetime_xml(const t_date_time& date_time, pugi::xml_node element)
{
    set_element_text(child_or_append(element, "year"), int_text(date_time.year));
    set_element_text(child_or_append(element, "mon"), int_text(date_time.mon));
    set_element_text(child_or_append(element, "mday"), int_text(date_time.mday));
    set_element_text(child_or_append(element, "hour"), int_text(date_time.hour));
    set_element_text(child_or_append(element, "min"), int_text(date_time.min));
    set_element_text(child_or_append(element, "sec"), int_text(date_time.sec));
    set_element_text(child_or_append(element, "isdst"), int_text(date_time.isdst));
}

void write_project_info_xml(const t_project_info& info, pugi::xml_node root)
{
    write_header_text(root, "demand_file_name", info.demand_file_name);
    write_header_text(root, "inventory_file_name", info.inventory_file_name);
    write_header_text(root, "version", info.version);
    write_header_text(root, "working_dir", info.working_dir);
    write_header_text(root, "settings_dir", info.settings_dir);
    write_datetime_xml(info.creation_time, child_or_append(root, "creation_time"));
    write_header_text(root, "comments", info.comments);
}

void read_project_comments_xml(t_project_info& info, pugi::xml_node root)
{
    // An empty root gives an empty child, whose text is "".
    info.comments.assign_utf8(element_text(root.child("comments")));
}
