#pragma once
// How the label writers learn the size of a text without knowing the toolkit: the GUI
// passes a measurer over a device context (drawing/wx/renderer.h), tests pass fixed metrics.
#include <cstdint>
#include <string_view>

#include "settings/font_record.h"

class t_text_measurer {
public:
    virtual ~t_text_measurer() = default;
    // Pixel width and height of the text drawn in `font` with its point size times `scale`
    // (truncated toward zero).
    virtual int32_t text_width(std::u16string_view text, const t_font_spec& font, double scale) = 0;
    virtual int32_t text_height(std::u16string_view text, const t_font_spec& font, double scale) = 0;
};
