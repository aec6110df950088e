#include "project/project_file.h"

#include "core/file_io.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <pugixml.hpp>

#include "core/platform/c_locale.h"
#include "core/shape_xml.h"
#include "project/row_xml.h"
#include "project/written_size.h"
#include "project/xml_values.h"
#include "settings/interface_settings_xml.h"

namespace {

// A parsed project file. The document points into `text`, so it is declared after it and
// destroyed first.
struct t_project_document {
    std::string text;
    pugi::xml_document document;
};

t_project_read_result parse_project(t_project_document& parsed, std::string_view path)
{
    t_project_read_result result;
    // A file too large is refused by its size, before it is read.
    const t_file_read_result read = read_file(path, parsed.text);
    if (read.status == t_file_read_status::too_large) {
        result.status = t_project_read_status::file_too_large;
        result.file_size = read.size;
        return result;
    }
    // An empty file holds no project at all: it is refused as unreadable, not as bad XML.
    if (!read || parsed.text.empty()) {
        result.status = t_project_read_status::cannot_open;
        return result;
    }
    const pugi::xml_parse_result status =
        parsed.document.load_buffer_inplace(parsed.text.data(), parsed.text.size());
    if (!status) {
        result.status = status.status == pugi::status_out_of_memory ? t_project_read_status::cannot_open
                                                                    : t_project_read_status::malformed;
        result.offset = status.offset;
        return result;
    }
    result.status =
        parsed.document.child("data") ? t_project_read_status::ok : t_project_read_status::no_data_root;
    return result;
}

// The first value out of bounds in the sections a load takes.
t_refused_value refused_section_value(const pugi::xml_node& root, bool parts, bool stock, bool parameters,
                                      bool true_shape_results)
{
    if (parts)
        if (t_refused_value refused = refused_parts_value(root.child("parts")))
            return refused;
    if (stock)
        if (t_refused_value refused = refused_stock_value(root.child("stock")))
            return refused;
    if (parameters)
        if (const pugi::xml_node section = root.child("technical_parameters"))
            if (t_refused_value refused = refused_parameters_value(section))
                return refused;
    if (true_shape_results)
        return refused_results_value(root.child("results"));
    return {};
}

template <class T>
bool has_items(const T* list)
{
    return list != nullptr && !list->empty();
}

// The `item` sheets of a results section, read by `read`; what each reads otherwise than
// written goes to `taken` with its sheet's number (row, from 1).
template <class T, class Read>
T read_result_sheets(const pugi::xml_node& section, const char* item, Read read, std::vector<t_clamped_value>& taken)
{
    T sheets;
    std::size_t n = 0;
    for (pugi::xml_node child = section.child(item); child; child = child.next_sibling(item))
        ++n;
    sheets.resize(n);
    std::size_t i = 0;
    for (pugi::xml_node child = section.child(item); child; child = child.next_sibling(item)) {
        const std::size_t first_taken = taken.size();
        read(sheets[i++], child, &taken);
        for (std::size_t k = first_taken; k < taken.size(); ++k)
            taken[k].row = static_cast<int32_t>(i);
    }
    return sheets;
}

// The document save_project writes; the arguments are save_project's.
void build_project_document(pugi::xml_document& document,
                            const t_parts_list& parts, bool write_parts,
                            const t_stock_list& stock, bool write_stock,
                            const t_technical_parameters& parameters, bool write_parameters,
                            const t_rectangular_sheet_list* rectangular_results,
                            const t_bar_result_list* linear_results,
                            const t_nested_sheet_list* true_shape_results, bool write_results,
                            const t_project_info* project_info,
                            const t_interface_settings* interface_settings)
{
    const t_scoped_c_numeric_locale c_locale;
    pugi::xml_node root = document.append_child("data");
    if (write_parts)
        write_parts_xml(parts, root.append_child("parts"));
    if (write_stock)
        write_stock_xml(stock, root.append_child("stock"));
    if (write_parameters)
        write_technical_parameters_xml(parameters, root.append_child("technical_parameters"));
    if (interface_settings != nullptr)
        write_interface_settings_xml(*interface_settings, root.append_child("interface_settings"));

    if (write_results &&
        (has_items(rectangular_results) || has_items(linear_results) || has_items(true_shape_results))) {
        pugi::xml_node results = root.append_child("results");
        if (has_items(rectangular_results)) {
            pugi::xml_node section = results.append_child("rectangular");
            for (const t_rectangular_sheet_result& sheet : *rectangular_results)
                write_rectangular_sheet_xml(sheet, section.append_child("sheet"));
        }
        if (has_items(linear_results)) {
            pugi::xml_node section = results.append_child("linear");
            for (const t_bar_result& bar : *linear_results)
                write_bar_result_xml(bar, section.append_child("bar"));
        }
        if (has_items(true_shape_results)) {
            pugi::xml_node section = results.append_child("true_shape");
            for (const t_nested_sheet& sheet : *true_shape_results)
                write_nested_sheet_xml(sheet, section.append_child("sheet_true_shape"));
        }
    }

    if (project_info != nullptr)
        write_project_info_xml(*project_info, root);
}

}  // namespace

bool save_project(std::string_view path,
                  const t_parts_list& parts, bool write_parts,
                  const t_stock_list& stock, bool write_stock,
                  const t_technical_parameters& parameters, bool write_parameters,
                  const t_rectangular_sheet_list* rectangular_results,
                  const t_bar_result_list* linear_results,
                  const t_nested_sheet_list* true_shape_results, bool write_results,
                  const t_project_info* project_info,
                  const t_interface_settings* interface_settings,
                  std::uintmax_t* refused_size)
{
    if (refused_size != nullptr)
        *refused_size = 0;
    const auto refuse = [&](std::uintmax_t bytes) {
        if (refused_size != nullptr)
            *refused_size = bytes;
        return false;
    };
    // The bulk of a large project lies in its outlines; counted at their least from the
    // records, they refuse a result that cannot fit before its document is built.
    const t_nested_sheet_list no_sheets;
    const t_nested_sheet_list& sheets =
        write_results && true_shape_results != nullptr ? *true_shape_results : no_sheets;
    const std::uintmax_t least = rows_and_sheets_written_size(parts, write_parts, stock, write_stock, sheets, true).least;
    if (least > k_largest_read_file)
        return refuse(least);

    pugi::xml_document document;
    build_project_document(document, parts, write_parts, stock, write_stock, parameters, write_parameters,
                           rectangular_results, linear_results, true_shape_results, write_results, project_info,
                           interface_settings);
    const std::uintmax_t size = xml_document_size(document);
    if (size > k_largest_read_file)
        return refuse(size);
    return replace_file_by_sibling(path, [&document](std::FILE* file) { return save_xml_document(document, file); });
}

std::uintmax_t project_written_size(const t_parts_list& parts, bool write_parts,
                                    const t_stock_list& stock, bool write_stock,
                                    const t_technical_parameters& parameters, bool write_parameters,
                                    const t_rectangular_sheet_list* rectangular_results,
                                    const t_bar_result_list* linear_results,
                                    const t_nested_sheet_list* true_shape_results, bool write_results,
                                    const t_project_info* project_info,
                                    const t_interface_settings* interface_settings)
{
    pugi::xml_document document;
    build_project_document(document, parts, write_parts, stock, write_stock, parameters, write_parameters,
                           rectangular_results, linear_results, true_shape_results, write_results, project_info,
                           interface_settings);
    return xml_document_size(document);
}

int32_t load_project(std::string_view path,
                     t_parts_list& parts, bool read_parts,
                     t_stock_list& stock, bool read_stock,
                     t_technical_parameters& parameters, bool read_parameters,
                     t_rectangular_sheet_list& rectangular_results, bool read_rectangular_results,
                     t_bar_result_list& linear_results,
                     t_nested_sheet_list& true_shape_results, bool read_true_shape_results,
                     t_interface_settings* interface_settings, bool read_interface_settings,
                     t_project_read_result* detail)
{
    // Held by pointer so that the parsed file can go before the sections read from it are
    // measured: the two together are the largest a load ever holds.
    auto file = std::make_unique<t_project_document>();
    const t_project_read_result parsed = parse_project(*file, path);
    if (detail != nullptr)
        *detail = parsed;
    if (!parsed)
        return 0;
    const pugi::xml_node root = file->document.child("data");
    if (t_refused_value refused = refused_section_value(root, read_parts, read_stock, read_parameters,
                                                           read_true_shape_results)) {
        if (detail != nullptr) {
            detail->status = t_project_read_status::value_refused;
            detail->refused = std::move(refused);
        }
        return 0;
    }

    // Everything is read into temporaries; the caller's records change only below, where
    // nothing can fail any more.
    t_parts_list new_parts;
    t_stock_list new_stock;
    std::optional<t_technical_parameters> new_parameters;
    std::optional<t_interface_settings> new_settings;
    t_rectangular_sheet_list new_rectangular;
    t_nested_sheet_list new_true_shape;
    std::optional<t_project_info> new_info;
    std::vector<t_clamped_value> taken;
    {
        const t_scoped_c_numeric_locale c_locale;
        if (read_parts) {
            if (const pugi::xml_node section = root.child("parts"))
                read_parts_xml(new_parts, section, &taken);
        }
        if (read_stock) {
            if (const pugi::xml_node section = root.child("stock"))
                read_stock_xml(new_stock, section, &taken);
        }
        if (read_parameters) {
            if (const pugi::xml_node section = root.child("technical_parameters")) {
                new_parameters = parameters;
                read_technical_parameters_xml(*new_parameters, section);
                const std::vector<t_clamped_value> clamped = check_parameters_values(section).clamped;
                taken.insert(taken.end(), clamped.begin(), clamped.end());
            }
        }
        if (read_interface_settings && interface_settings != nullptr) {
            if (const pugi::xml_node section = root.child("interface_settings")) {
                new_settings = *interface_settings;
                t_keys_taken settings_taken;
                read_interface_settings_xml(*new_settings, section, &settings_taken);
                append_interface_values_taken(taken, settings_taken);
            }
        }
        if (const pugi::xml_node results = root.child("results")) {
            if (read_rectangular_results) {
                new_rectangular = read_result_sheets<t_rectangular_sheet_list>(results.child("rectangular"), "sheet",
                                                                               read_rectangular_sheet_xml, taken);
            }
            if (read_true_shape_results) {
                new_true_shape = read_result_sheets<t_nested_sheet_list>(
                    results.child("true_shape"), "sheet_true_shape", read_nested_sheet_xml, taken);
            }
        }
        if (g_project_info != nullptr) {
            new_info = *g_project_info;
            read_project_comments_xml(*new_info, root);
        }
        if (detail != nullptr)
            detail->clamped = std::move(taken);
    }
    file.reset();

    // What the program opens it can save: the sections read, written again (outlines in full,
    // with every arc's record, numbers in "%lf"), must fit in a file the program reads. A file
    // whose outlines are written more briefly than the program writes them can hold more than
    // that; refused here, before a run or an edit is spent on a project that cannot be kept.
    // The rows and sheets, the bulk of a large file, are bounded from their records; the rest
    // is measured as written. Only a project whose bounds straddle the limit is built whole to
    // be measured: its rows and sheets would cost a quarter of the load again.
    const t_technical_parameters& written_parameters = new_parameters ? *new_parameters : parameters;
    const t_project_info* written_info = new_info ? &*new_info : nullptr;
    const t_interface_settings* written_settings = new_settings ? &*new_settings : nullptr;
    const std::uintmax_t rest =
        project_written_size(t_parts_list{}, read_parts, t_stock_list{}, read_stock, written_parameters,
                             new_parameters.has_value(), &new_rectangular, nullptr, nullptr, true, written_info,
                             written_settings);
    std::uintmax_t written = rest + rows_and_sheets_written_size(new_parts, read_parts, new_stock, read_stock,
                                                                 new_true_shape, false)
                                        .most;
    if (written > k_largest_read_file) {
        written = rest + rows_and_sheets_written_size(new_parts, read_parts, new_stock, read_stock, new_true_shape,
                                                      true)
                             .least;
        if (written <= k_largest_read_file)
            written = project_written_size(new_parts, read_parts, new_stock, read_stock, written_parameters,
                                           new_parameters.has_value(), &new_rectangular, nullptr, &new_true_shape,
                                           true, written_info, written_settings);
    }
    if (written > k_largest_read_file) {
        if (detail != nullptr) {
            detail->status = t_project_read_status::too_large_to_save;
            detail->written_size = written;
            detail->refused = largest_outline(new_parts, new_stock, new_true_shape);
        }
        return 0;
    }

    if (read_parts) {
        parts.clear();
        parts.items = std::move(new_parts.items);
    }
    if (read_stock) {
        stock.clear();
        stock.items = std::move(new_stock.items);
    }
    if (new_parameters)
        parameters = *new_parameters;
    if (new_settings)
        *interface_settings = std::move(*new_settings);
    // The file does not hold which piece lies in another piece's hole: counted again, as the
    // run counts it, so that the drawing paints such a piece over the hole's white fill.
    for (t_nested_sheet& sheet : new_true_shape)
        sheet.count_parts_in_holes(parameters.true_shape.precision);
    rectangular_results = std::move(new_rectangular);
    linear_results.clear();
    true_shape_results = std::move(new_true_shape);
    if (new_info)
        g_project_info->comments = std::move(new_info->comments);
    return 1;
}

bool probe_project_file(std::string_view path, bool& has_parts, bool& has_stock, bool& has_parameters,
                        bool& has_results, t_wide_string& comments, t_project_read_result* detail)
{
    has_parts = false;
    has_stock = false;
    has_parameters = false;
    has_results = false;
    t_project_document file;
    const t_project_read_result parsed = parse_project(file, path);
    if (detail != nullptr)
        *detail = parsed;
    if (!parsed)
        return false;
    const pugi::xml_node root = file.document.child("data");
    has_parts = static_cast<bool>(root.child("parts"));
    has_stock = static_cast<bool>(root.child("stock"));
    has_parameters = static_cast<bool>(root.child("technical_parameters"));
    has_results = static_cast<bool>(root.child("results"));
    comments.assign_utf8(xml_text(root.child("comments")));
    return true;
}
