#include "dxf/dxf_text.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

struct t_group {
    int code = 0;
    std::string_view value;
};

// The code line as dxflib reads it, but strictly: blanks and tabs around an integer.
bool parse_code(std::string_view line, int& code) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty()) return false;
    if (line.front() == '+') line.remove_prefix(1);
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), code);
    return error == std::errc() && end == line.data() + line.size();
}

// A value line as dxflib keeps it: only trailing CR and LF go.
std::string_view strip_value(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.size() > k_dxf_max_value_length) line = line.substr(0, k_dxf_max_value_length);
    return line;
}

// The counts dxflib sizes arrays from, per entity kind, and the group each counts.
enum class t_counted_kind { none, lwpolyline, spline, leader };

t_counted_kind kind_of(std::string_view entity) {
    if (entity == "LWPOLYLINE") return t_counted_kind::lwpolyline;
    if (entity == "SPLINE") return t_counted_kind::spline;
    if (entity == "LEADER") return t_counted_kind::leader;
    return t_counted_kind::none;
}

bool is_count_group(t_counted_kind kind, int code) {
    switch (kind) {
    case t_counted_kind::lwpolyline: return code == 90;
    case t_counted_kind::spline: return code == 72 || code == 73 || code == 74;
    case t_counted_kind::leader: return code == 76;
    case t_counted_kind::none: return false;
    }
    return false;
}

void append_group(std::string& out, int code, std::string_view value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, code);
    (void)error;
    out.append(digits, end);
    out += '\n';
    out.append(value);
    out += '\n';
}

void append_count(std::string& out, int code, size_t count) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, count);
    (void)error;
    append_group(out, code, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// Writes one object (its opening group and the groups up to the next code 0 or 9) with the
// counts of a counted kind replaced by the items it holds.
void append_object(std::string& out, const std::vector<t_group>& groups, size_t begin, size_t end) {
    const t_counted_kind kind = kind_of(groups[begin].value);
    append_group(out, groups[begin].code, groups[begin].value);
    if (groups[begin].code != 0 || kind == t_counted_kind::none) {
        for (size_t i = begin + 1; i < end; ++i) append_group(out, groups[i].code, groups[i].value);
        return;
    }
    size_t first = 0, second = 0, third = 0;  // 10s (and 40s, 11s for a spline)
    for (size_t i = begin + 1; i < end; ++i) {
        const int code = groups[i].code;
        if (code == 10) ++first;
        if (kind == t_counted_kind::spline && code == 40) ++second;
        if (kind == t_counted_kind::spline && code == 11) ++third;
    }
    switch (kind) {
    case t_counted_kind::lwpolyline: append_count(out, 90, first); break;
    case t_counted_kind::spline:
        append_count(out, 72, second);
        append_count(out, 73, first);
        append_count(out, 74, third);
        break;
    case t_counted_kind::leader: append_count(out, 76, first); break;
    case t_counted_kind::none: break;
    }
    bool vertex_seen = false;
    for (size_t i = begin + 1; i < end; ++i) {
        const int code = groups[i].code;
        if (is_count_group(kind, code)) continue;
        if (code == 10) vertex_seen = true;
        // dxflib writes a bulge met before the first vertex in front of its array.
        if (kind == t_counted_kind::lwpolyline && code == 42 && !vertex_seen) continue;
        append_group(out, code, groups[i].value);
    }
}

}  // namespace

bool normalize_dxf_text(std::string_view bytes, std::string& out) {
    out.clear();
    if (bytes.empty() || bytes.find('\0') != std::string_view::npos) return false;

    std::vector<t_group> groups;
    bool has_entity_group = false;
    size_t position = 0;
    auto next_line = [&](std::string_view& line) {
        if (position >= bytes.size()) return false;
        const size_t end = bytes.find('\n', position);
        if (end == std::string_view::npos) {
            line = bytes.substr(position);
            position = bytes.size();
        } else {
            line = bytes.substr(position, end - position);
            position = end + 1;
        }
        return true;
    };
    std::string_view code_line, value_line;
    while (next_line(code_line)) {
        int code = 0;
        if (!parse_code(code_line, code)) return false;
        // A code without its value is where a truncated file ends.
        if (!next_line(value_line)) break;
        groups.push_back({code, strip_value(value_line)});
        if (code == 0) {
            has_entity_group = true;
            if (groups.back().value == "EOF") break;
        }
    }
    if (!has_entity_group) return false;

    out.reserve(bytes.size() + bytes.size() / 8 + 64);
    size_t begin = 0;
    // Groups before the first object start pass as they are.
    while (begin < groups.size() && groups[begin].code != 0 && groups[begin].code != 9) {
        append_group(out, groups[begin].code, groups[begin].value);
        ++begin;
    }
    while (begin < groups.size()) {
        size_t end = begin + 1;
        while (end < groups.size() && groups[end].code != 0 && groups[end].code != 9) ++end;
        append_object(out, groups, begin, end);
        begin = end;
    }
    return true;
}
