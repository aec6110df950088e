/*
 * Joins translated words and figures into the one-line sheet caption, converting the UTF-8 numbers
 * to UTF-16 on the way.
 */
#include "drawing/label_writer.h"

#include <cstdio>

#include "core/platform/utf.h"
#include "ui_texts/ui_texts.h"

std::u16string sheet_caption(int32_t quantity, double utilisation_percent, std::u16string_view stock_label,
                             int32_t pieces)
{
    char utilisation[64];
    // The size passed here makes an extremely long figure get cut off instead of running past the
    // buffer.
    std::snprintf(utilisation, sizeof utilisation, "%.3lf", utilisation_percent);
    std::u16string caption = ui_text(txt_quantity) + u"=" + utf8_to_utf16(std::to_string(quantity));
    caption += u"; " + ui_text(txt_utilization) + u"=" + utf8_to_utf16(utilisation) + u"%";
    if (!stock_label.empty()) {
        caption += u"; ";
        caption += stock_label;
    }
    caption += u"; " + ui_text(txt_pieces) + u"=" + utf8_to_utf16(std::to_string(pieces));
    return caption;
}
