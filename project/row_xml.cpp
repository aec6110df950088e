#include "project/row_xml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "core/platform/c_locale.h"
#include "core/shape_xml.h"
#include "core/tolerances.h"
#include "project/outline_predicates.h"
#include "project/xml_values.h"

namespace {

// A flag under `key`: 0 or 1; `missing` without the key, `empty` for an empty text, and
// `missing` for any other text, said so.
uint8_t read_flag(const pugi::xml_node& row, const char* key, uint8_t missing, uint8_t empty, t_taken_values& taken)
{
    const char* text = xml_key_text(row, key);
    if (text == nullptr)
        return missing;
    if (text[0] == '\0')
        return empty;
    if (const std::optional<uint8_t> value = flag_text_value(text))
        return *value;
    taken.at_default(key, text, missing);
    return missing;
}

// "use_it", else "useit" of related products.
const char* use_it_key(const pugi::xml_node& row)
{
    return row.child("use_it") || !row.child("useit") ? "use_it" : "useit";
}

// A grain's text, not empty: the byte a whole number from -128 to 255 names (byte_text_value: as
// the writer writes the byte signed, "-1" is 255, none); none for any other text, said so.
uint8_t grain_value(const char* text, t_taken_values& taken)
{
    if (const std::optional<uint8_t> value = byte_text_value(text))
        return *value;
    taken.at_default("grain", text, -1);
    return 255;
}

int32_t stock_quantity_taken(int64_t written)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(written, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The quantity of a row, 1 when the key is missing. A whole number is taken as `bounded`
// takes it, said so when that is another; any other text is one the value checks refuse, read
// here as its integer prefix.
int32_t read_quantity(const pugi::xml_node& row, int32_t (*bounded)(int64_t), t_taken_values& taken)
{
    const char* text = xml_key_text(row, "quantity");
    if (text == nullptr)
        return 1;
    const std::optional<int64_t> value = whole_number_value(text);
    if (!value)
        return integer_prefix(text);
    const int32_t quantity = bounded(*value);
    if (quantity != *value)
        taken.at_bound("quantity", text, quantity);
    return quantity;
}

t_wide_string text_value(const pugi::xml_node& parent, const char* key)
{
    const char* text = xml_key_text(parent, key);
    return text ? t_wide_string::from_utf8(text) : t_wide_string{};
}

bool has_usable_main_shape(const t_part_shape& shape)
{
    return shape.main_shape.has_value() && !shape.main_shape->empty();
}

bool has_hole_that_draws(const t_part_shape& shape)
{
    if (!shape.holes)
        return false;
    for (const t_shape& hole : *shape.holes)
        if (!shape_without_outline(hole))
            return true;
    return false;
}

// The outline and the sizes shared by part and stock rows. A row whose "shape" yields a main
// shape takes its sizes from the outline's box, as decimals; otherwise "height" (with
// "width" as the length) or "length" and "width" give them. A main shape that holds neither
// a polygon nor a circle counts as none: the row would otherwise carry an outline without
// extent into the engines; but beside a hole that draws something it is the outline of
// nothing that keeps the holes, 0 x 0 (see row_writes_shape).
// An arc flag or direction of the outline read that is taken otherwise than written is said.
void read_outline_and_sizes(const pugi::xml_node& row, std::optional<t_part_shape>& shape,
                            t_mixed_number& length, t_mixed_number& width, t_taken_values& taken)
{
    if (const pugi::xml_node shape_element = row.child("shape")) {
        t_part_shape read;
        read_part_shape_xml(read, shape_element);
        if (has_usable_main_shape(read) || has_hole_that_draws(read)) {
            for (const t_vertex_flag_taken& flag : part_shape_flags_taken(shape_element))
                taken.at_bound(flag.key.c_str(), flag.text.c_str(), flag.taken);
        }
        if (!has_usable_main_shape(read) && has_hole_that_draws(read)) {
            read.main_shape.emplace();
            shape = std::move(read);
            length = t_mixed_number::from_double(0.0);
            width = t_mixed_number::from_double(0.0);
            return;
        }
        if (has_usable_main_shape(read)) {
            const t_shape& main = *read.main_shape;
            if (main.polygon) {
                length = t_mixed_number::from_double(main.polygon->width);
                width = t_mixed_number::from_double(main.polygon->height);
            } else {
                length = t_mixed_number::from_double(main.circle->width);
                width = t_mixed_number::from_double(main.circle->height);
            }
            shape = std::move(read);
            return;
        }
    }
    if (const char* height = xml_key_text(row, "height")) {
        width = mixed_number_value(height);
        const char* length_text = xml_key_text(row, "width");
        length = length_text ? mixed_number_value(length_text) : t_mixed_number{};
        return;
    }
    if (const char* text = xml_key_text(row, "length"))
        length = mixed_number_value(text);
    if (const char* text = xml_key_text(row, "width"))
        width = mixed_number_value(text);
}

// See row_writes_shape. write_shape_xml leaves a polygon of no vertex out; the row's outline of
// nothing is written as the one polygon element earlier releases wrote for it, which the readers
// take as the empty outline it is.
void write_outline_and_sizes(pugi::xml_node row, const std::optional<t_part_shape>& shape,
                             const t_mixed_number& length, const t_mixed_number& width)
{
    if (row_writes_shape(shape, length, width)) {
        const pugi::xml_node element = row.append_child("shape");
        write_part_shape_xml(*shape, element);
        if (is_outline_of_nothing(shape))
            write_polygon_xml(t_polygon{}, element.child("main_shape").append_child("polygon"));
    }
    append_text_element(row, "length", mixed_number_to_text(length));
    append_text_element(row, "width", mixed_number_to_text(width));
}

void write_text_if_any(pugi::xml_node row, const char* key, const t_wide_string& text)
{
    if (!text.is_empty())
        append_text_element(row, key, text.to_utf8());
}

// Angles separated by blanks, as the writer leaves them (each followed by one space); the
// first text that is not a number ends the table.
std::vector<double> read_rotation_table(const char* text)
{
    std::vector<double> table;
    const char* position = text;
    for (;;) {
        char* end = nullptr;
        const double angle = std::strtod(position, &end);
        if (end == position)
            break;
        table.push_back(angle);
        position = end;
    }
    return table;
}

std::string rotation_table_text(const std::vector<double>& table)
{
    std::string text;
    for (const double angle : table) {
        char buffer[30];
        std::snprintf(buffer, sizeof buffer, "%lg", angle);
        text += buffer;
        text += ' ';
    }
    return text;
}

// The rule the parts grid applies: a part may be turned exactly when its rotation step is
// a quarter turn. Rows stored without their rotation keys follow it, so a batch run turns
// the same parts as the interactive program.
uint8_t rotation_from_step(double rotation_step)
{
    return std::fabs(rotation_step - 90.0) <= k_size_tolerance ? 1 : 0;
}

}  // namespace

bool row_writes_shape(const std::optional<t_part_shape>& shape, const t_mixed_number& length,
                      const t_mixed_number& width)
{
    if (!shape || !shape->main_shape)
        return false;
    if (!is_outline_of_nothing(shape))
        return true;
    return length.to_double() == 0.0 && width.to_double() == 0.0;
}

bool read_grinding_xml(t_mixed_number& top, t_mixed_number& left, t_mixed_number& bottom,
                       t_mixed_number& right, const pugi::xml_node& element)
{
    t_scoped_c_numeric_locale c_locale;
    auto side = [&](const char* key) {
        const char* text = xml_key_text(element, key);
        return text ? mixed_number_value(text) : t_mixed_number{};
    };
    top = side("top_thick");
    left = side("left_thick");
    bottom = side("bottom_thick");
    right = side("right_thick");
    return true;
}

bool read_grinding_xml(t_grinding& grinding, const pugi::xml_node& element)
{
    return read_grinding_xml(grinding.top_thick, grinding.left_thick, grinding.bottom_thick,
                             grinding.right_thick, element);
}

bool read_edge_band_xml(t_edge_band& band, const pugi::xml_node& element)
{
    t_scoped_c_numeric_locale c_locale;
    auto side = [&](const char* name_key, const char* thick_key, t_wide_string& name, t_mixed_number& thick) {
        if (const char* text = xml_key_text(element, name_key))
            name.assign_utf8(text);
        const char* text = xml_key_text(element, thick_key);
        thick = text ? mixed_number_value(text) : t_mixed_number{};
    };
    side("top_name", "top_thick", band.top_name, band.top_thick);
    side("left_name", "left_thick", band.left_name, band.left_thick);
    side("bottom_name", "bottom_thick", band.bottom_name, band.bottom_thick);
    side("right_name", "right_thick", band.right_name, band.right_thick);
    return true;
}

namespace {

bool any_size(std::initializer_list<const t_mixed_number*> sizes)
{
    for (const t_mixed_number* size : sizes)
        if (!size->is_equal(t_mixed_number{}))
            return true;
    return false;
}

// The reader takes a stated "grain" as "rotation not stated" (255), lets a missing one leave
// the rotation to "allow_rotation", and without either to the step; after that a step of
// exactly 90 allows turning whatever the file said. A file holds one of the two keys: the
// grain where it reads back with the row's rotation, else the rotation where the step alone
// would not give it. A row with a grain beside a rotation the grain would not give keeps its
// rotation, which is what a run follows for it.
void write_grain_or_rotation(const t_part_row& row, pugi::xml_node element)
{
    const bool quarter_turn = row.rotation_step == 90.0;
    const bool grain_kept = row.grain != 255 && (row.allow_rotation == 255 || (quarter_turn && row.allow_rotation == 1));
    const bool not_stated_kept = row.grain == 255 && row.allow_rotation == 255 && !quarter_turn;
    if (grain_kept || not_stated_kept)
        append_text_element(element, "grain", format_signed_byte(row.grain));
    else if (row.allow_rotation != 255 && row.allow_rotation != rotation_from_step(row.rotation_step))
        append_text_element(element, "allow_rotation", format_int(row.allow_rotation));
}

void write_edge_band_xml(const t_edge_band& band, pugi::xml_node element)
{
    append_text_element(element, "top_name", band.top_name.to_utf8());
    append_text_element(element, "left_name", band.left_name.to_utf8());
    append_text_element(element, "bottom_name", band.bottom_name.to_utf8());
    append_text_element(element, "right_name", band.right_name.to_utf8());
    append_text_element(element, "top_thick", mixed_number_to_text(band.top_thick));
    append_text_element(element, "left_thick", mixed_number_to_text(band.left_thick));
    append_text_element(element, "bottom_thick", mixed_number_to_text(band.bottom_thick));
    append_text_element(element, "right_thick", mixed_number_to_text(band.right_thick));
}

void write_grinding_xml(const t_grinding& grinding, pugi::xml_node element)
{
    append_text_element(element, "top_thick", mixed_number_to_text(grinding.top_thick));
    append_text_element(element, "left_thick", mixed_number_to_text(grinding.left_thick));
    append_text_element(element, "bottom_thick", mixed_number_to_text(grinding.bottom_thick));
    append_text_element(element, "right_thick", mixed_number_to_text(grinding.right_thick));
}

}  // namespace

bool write_part_row_xml(const t_part_row& row, pugi::xml_node element)
{
    t_scoped_c_numeric_locale c_locale;
    write_outline_and_sizes(element, row.shape, row.length, row.width);
    append_text_element(element, "quantity", format_int(row.quantity));
    write_text_if_any(element, "label", row.label);
    write_text_if_any(element, "material", row.material);
    write_grain_or_rotation(row, element);
    append_text_element(element, "allow_mirror", format_int(row.allow_mirror));
    append_text_element(element, "rotation_step", format_double(row.rotation_step));
    if (!row.rotation_table.empty())
        append_text_element(element, "rotation_table", rotation_table_text(row.rotation_table));
    write_text_if_any(element, "customer", row.customer);
    append_text_element(element, "color", format_int(static_cast<int>(row.color)));
    append_text_element(element, "id", format_long(row.id));
    append_text_element(element, "use_it", format_int(row.use_it));
    append_text_element(element, "utilized_in_optimization", format_int(row.utilized_in_optimization));
    // What a missing key reads as is left out, so rows without bands, grinding or end angles
    // stay as short as before.
    const t_edge_band& band = row.edge_band;
    if (!band.top_name.is_empty() || !band.left_name.is_empty() || !band.bottom_name.is_empty() ||
        !band.right_name.is_empty() ||
        any_size({&band.top_thick, &band.left_thick, &band.bottom_thick, &band.right_thick}))
        write_edge_band_xml(band, element.append_child("edge_band"));
    const t_grinding& grinding = row.grinding;
    if (any_size({&grinding.top_thick, &grinding.left_thick, &grinding.bottom_thick, &grinding.right_thick}))
        write_grinding_xml(grinding, element.append_child("grinding"));
    if (row.angle_1 != 90.0 || row.angle_2 != 90.0) {
        append_text_element(element, "angle_1", format_double(row.angle_1));
        append_text_element(element, "angle_2", format_double(row.angle_2));
    }
    return true;
}

int32_t part_quantity_taken(int64_t written)
{
    return static_cast<int32_t>(std::clamp<int64_t>(written, 0, std::numeric_limits<int32_t>::max()));
}

bool read_part_row_xml(t_part_row& row, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    t_taken_values taken_values("parts", taken);
    row = t_part_row{};
    read_outline_and_sizes(element, row.shape, row.length, row.width, taken_values);
    row.quantity = read_quantity(element, part_quantity_taken, taken_values);

    // A stated grain means "rotation not stated"; only without it is "allow_rotation" read.
    // A stated "allow_rotation" is 0, 1 or "not stated" (flag_or_none_text_value); any other text
    // is read as if the key were missing, and said so (earlier releases kept the byte its first
    // digits named, so "256" was 0, "258" 2, which allowed turning, "1e3" 1 and "true" 0).
    bool rotation_stated = true;
    const char* unread_rotation = nullptr;
    if (const char* grain = xml_key_text(element, "grain")) {
        row.grain = grain[0] == '\0' ? 255 : grain_value(grain, taken_values);
        row.allow_rotation = 255;
    } else {
        row.grain = 255;
        const char* rotation = xml_key_text(element, "allow_rotation");
        const std::optional<uint8_t> stated =
            rotation == nullptr || rotation[0] == '\0' ? std::optional<uint8_t>(1) : flag_or_none_text_value(rotation);
        if (rotation != nullptr && stated)
            row.allow_rotation = *stated;
        else
            rotation_stated = false;
        if (rotation != nullptr && !stated)
            unread_rotation = rotation;
    }

    row.label = text_value(element, "label");
    row.material = text_value(element, "material");
    row.customer = text_value(element, "customer");
    if (const pugi::xml_node band = element.child("edge_band"))
        read_edge_band_xml(row.edge_band, band);
    if (const pugi::xml_node grinding = element.child("grinding"))
        read_grinding_xml(row.grinding, grinding);

    row.allow_mirror = read_flag(element, "allow_mirror", 0, 0, taken_values);

    const char* step = xml_key_text(element, "rotation_step");
    row.rotation_step = step ? decimal_number(step) : 0.0;
    if (!rotation_stated)
        row.allow_rotation = rotation_from_step(row.rotation_step);
    if (row.rotation_step == 90.0)
        row.allow_rotation = 1;
    if (unread_rotation != nullptr)
        taken_values.at_default("allow_rotation", unread_rotation, row.allow_rotation);

    if (const char* table = xml_key_text(element, "rotation_table"))
        row.rotation_table = read_rotation_table(table);

    const char* angle_1 = xml_key_text(element, "angle_1");
    row.angle_1 = angle_1 ? decimal_number(angle_1) : 90.0;
    const char* angle_2 = xml_key_text(element, "angle_2");
    row.angle_2 = angle_2 ? decimal_number(angle_2) : 90.0;

    // The colour is written as the int its bits make ("%d"), so one of the high byte set is negative.
    row.color = static_cast<uint32_t>(read_whole(element, "color", 0xFFFFFF, whole_int32_field(0xFFFFFF), taken_values));
    row.id = read_whole(element, "id", -1, whole_int32_field(-1), taken_values);

    row.use_it = read_flag(element, use_it_key(element), 1, 1, taken_values);
    row.utilized_in_optimization = read_flag(element, "utilized_in_optimization", 0, 0, taken_values);
    return true;
}

bool write_stock_row_xml(const t_stock_row& row, pugi::xml_node element)
{
    t_scoped_c_numeric_locale c_locale;
    write_outline_and_sizes(element, row.shape, row.length, row.width);
    append_text_element(element, "quantity", format_int(row.quantity));
    write_text_if_any(element, "label", row.label);
    write_text_if_any(element, "material", row.material);
    append_text_element(element, "price", format_double(row.price));
    append_text_element(element, "priority", format_int(row.priority));
    append_text_element(element, "id", format_long(row.id));
    append_text_element(element, "use_it", format_int(row.use_it));
    // Grain and trims are stored too: a stock list must come back from its file as it was.
    append_text_element(element, "grain", format_signed_byte(row.grain));
    pugi::xml_node trim = element.append_child("trim");
    append_text_element(trim, "top_thick", mixed_number_to_text(row.trim_top));
    append_text_element(trim, "left_thick", mixed_number_to_text(row.trim_left));
    append_text_element(trim, "bottom_thick", mixed_number_to_text(row.trim_bottom));
    append_text_element(trim, "right_thick", mixed_number_to_text(row.trim_right));
    return true;
}

bool read_stock_row_xml(t_stock_row& row, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    t_taken_values taken_values("stock", taken);
    row = t_stock_row{};
    read_outline_and_sizes(element, row.shape, row.length, row.width, taken_values);
    row.quantity = read_quantity(element, stock_quantity_taken, taken_values);
    const char* grain = xml_key_text(element, "grain");
    row.grain = (grain == nullptr || grain[0] == '\0') ? 255 : grain_value(grain, taken_values);
    row.label = text_value(element, "label");
    row.material = text_value(element, "material");
    const char* price = xml_key_text(element, "price");
    row.price = price ? decimal_number(price) : 0.0;

    if (const pugi::xml_node trim = element.child("trim")) {
        read_grinding_xml(row.trim_top, row.trim_left, row.trim_bottom, row.trim_right, trim);
    } else {
        auto side = [&](const char* key) {
            const char* text = xml_key_text(element, key);
            return text ? mixed_number_value(text) : t_mixed_number{};
        };
        row.trim_top = side("trim_top");
        row.trim_left = side("trim_left");
        row.trim_bottom = side("trim_bottom");
        row.trim_right = side("trim_right");
    }

    row.priority = read_whole(element, "priority", 0, whole_int32_field(0), taken_values);
    row.id = read_whole(element, "id", -1, whole_int32_field(-1), taken_values);

    row.use_it = read_flag(element, use_it_key(element), 1, 0, taken_values);
    return true;
}

namespace {

template <typename t_row, typename t_list, typename t_write>
bool write_rows(const t_list& list, pugi::xml_node section, t_write write_row)
{
    if (section.type() != pugi::node_element && section.type() != pugi::node_document)
        return true;
    for (const t_row& row : list.items)
        write_row(row, section.append_child("row"));
    return true;
}

template <typename t_row, typename t_list, typename t_read>
bool read_rows(t_list& list, const pugi::xml_node& section, std::vector<t_clamped_value>* taken, t_read read_row)
{
    list.items.clear();
    list.items.shrink_to_fit();
    if (!section)
        return true;
    const auto children = section.children("row");
    const size_t rows = static_cast<size_t>(std::distance(children.begin(), children.end()));
    if (rows == 0)
        return true;
    list.items.resize(rows);
    size_t index = 0;
    for (const pugi::xml_node row : section.children("row")) {
        const size_t first_taken = taken != nullptr ? taken->size() : 0;
        read_row(list.items[index], row, taken);
        list.items[index].row_index = static_cast<int32_t>(index);
        ++index;
        if (taken != nullptr)
            for (size_t i = first_taken; i < taken->size(); ++i)
                (*taken)[i].row = static_cast<int32_t>(index);
    }
    return true;
}

}  // namespace

bool write_parts_xml(const t_parts_list& list, pugi::xml_node section)
{
    t_scoped_c_numeric_locale c_locale;
    return write_rows<t_part_row>(list, section, write_part_row_xml);
}

bool read_parts_xml(t_parts_list& list, const pugi::xml_node& section, std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    return read_rows<t_part_row>(list, section, taken, read_part_row_xml);
}

bool write_stock_xml(const t_stock_list& list, pugi::xml_node section)
{
    t_scoped_c_numeric_locale c_locale;
    return write_rows<t_stock_row>(list, section, write_stock_row_xml);
}

bool read_stock_xml(t_stock_list& list, const pugi::xml_node& section, std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    return read_rows<t_stock_row>(list, section, taken, read_stock_row_xml);
}
