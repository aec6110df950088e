#include "project/record_files.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/file_io.h"
#include "core/platform/c_locale.h"
#include "project/row_xml.h"

namespace {

// The section of the document's top-level "data" element, or a null node.
pugi::xml_node find_section(const pugi::xml_document& document, const char* section)
{
    return document.child("data").child(section);
}

pugi::xml_node new_document(pugi::xml_document& document, const char* section)
{
    return document.append_child("data").append_child(section);
}

// Whether the rows of the section hold values a project load takes (`check` is
// refused_parts_value or refused_stock_value); their first fault goes to `refused` when given.
bool rows_readable(t_refused_value (*check)(const pugi::xml_node&), const pugi::xml_node& section,
                   t_refused_value* refused)
{
    t_refused_value fault = check(section);
    const bool readable = !fault;
    if (refused != nullptr)
        *refused = std::move(fault);
    return readable;
}

}  // namespace

bool export_parts_file(t_parts_list& list, std::string_view file_name)
{
    pugi::xml_document document;
    {
        t_scoped_c_numeric_locale c_locale;
        write_parts_xml(list, new_document(document, "parts"));
    }
    const bool saved = replace_with_xml_document(document, file_name);
    list.unchanged = saved ? 1 : 0;
    return saved;
}

bool import_parts_file(t_parts_list& list, std::string_view file_name, t_refused_value* refused,
                       std::vector<t_clamped_value>* taken)
{
    list.unchanged = 1;
    if (refused != nullptr)
        *refused = {};
    if (taken != nullptr)
        taken->clear();
    pugi::xml_document document;
    if (!load_xml_document(document, file_name))
        return false;
    const pugi::xml_node section = find_section(document, "parts");
    if (!section || !rows_readable(refused_parts_value, section, refused))
        return false;
    t_scoped_c_numeric_locale c_locale;
    read_parts_xml(list, section, taken);
    return true;
}

bool xml_file_lacks_section(std::string_view file_name, const char* section)
{
    pugi::xml_document document;
    return load_xml_document(document, file_name) && !find_section(document, section);
}

bool save_stock_file(t_stock_list& list, std::string_view file_name)
{
    pugi::xml_document document;
    {
        t_scoped_c_numeric_locale c_locale;
        write_stock_xml(list, new_document(document, "stock"));
    }
    const bool saved = replace_with_xml_document(document, file_name);
    list.unchanged = saved ? 1 : 0;
    return saved;
}

bool load_stock_file(t_stock_list& list, std::string_view file_name, t_refused_value* refused,
                     std::vector<t_clamped_value>* taken)
{
    if (refused != nullptr)
        *refused = {};
    if (taken != nullptr)
        taken->clear();
    pugi::xml_document document;
    if (!load_xml_document(document, file_name))
        return false;
    const pugi::xml_node section = find_section(document, "stock");
    if (!section || !rows_readable(refused_stock_value, section, refused))
        return false;
    t_scoped_c_numeric_locale c_locale;
    read_stock_xml(list, section, taken);
    return true;
}

bool save_technical_parameters(const t_technical_parameters& parameters, std::string_view file_name)
{
    pugi::xml_document document;
    {
        t_scoped_c_numeric_locale c_locale;
        write_technical_parameters_xml(parameters, new_document(document, "technical_parameters"));
    }
    return replace_with_xml_document(document, file_name);
}

bool load_technical_parameters(t_technical_parameters& parameters, std::string_view file_name,
                               t_parameters_check* check)
{
    if (check != nullptr)
        *check = {};
    pugi::xml_document document;
    if (!load_xml_document(document, file_name))
        return false;
    const pugi::xml_node section = find_section(document, "technical_parameters");
    if (!section)
        return false;
    // A value a project load would refuse is read as if the file lacked it: the reader then
    // gives its missing-key value, the default, and a project saved with these parameters opens.
    // The reader takes the first element of a name, so one that a removal brings forward is
    // checked in turn.
    const t_parameters_check first = check_parameters_values(section);
    t_parameters_check found{.refused = {}, .refused_elements = {}, .clamped = first.clamped};
    for (t_parameters_check round = first; !round.refused.empty(); round = check_parameters_values(section)) {
        for (pugi::xml_node element : round.refused_elements)
            element.parent().remove_child(element);
        found.refused.insert(found.refused.end(), round.refused.begin(), round.refused.end());
    }
    t_scoped_c_numeric_locale c_locale;
    read_technical_parameters_xml(parameters, section);
    if (check != nullptr)
        *check = std::move(found);
    return true;
}
