#pragma once
// A font as the settings store it: face name, point size, bold and italic. The records that
// keep fonts (drawing, grid and print fonts, adhesive labels) hold this plain description;
// only the GUI turns it into a toolkit font.
#include <cstdint>
#include <string>

struct t_font_spec {
    std::string name;  // face name, UTF-8; empty means "no face chosen yet"
    int32_t size = 0;  // point size
    bool italic = false;
    bool bold = false;

    friend bool operator==(const t_font_spec&, const t_font_spec&) = default;
};

// The face every settings font gets from its defaults.
inline constexpr const char* k_default_font_face = "Times New Roman";
