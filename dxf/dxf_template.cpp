#include "dxf/dxf_template.h"

#include <cstdlib>

#include "dxf/ac1021_template_text.h"

namespace {

// Splits the embedded text at its three marker lines.
t_dxf_template_parts split_template() {
    std::string_view text = k_ac1021_template_text;
    // The file ends with a line end the written drawing must not have.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    t_dxf_template_parts parts;
    std::string_view* const pieces[] = {&parts.header_before_units, &parts.header_after_units,
                                        &parts.tables_and_blocks};
    const std::string_view markers[] = {"<<INSUNITS>>\n", "<<VIEW>>\n", "<<ENTITIES>>\n"};
    for (int k = 0; k < 3; ++k) {
        const size_t at = text.find(markers[k]);
        if (at == std::string_view::npos) std::abort();  // a broken build, not a runtime state
        *pieces[k] = text.substr(0, at);
        text.remove_prefix(at + markers[k].size());
    }
    parts.objects = text;
    return parts;
}

}  // namespace

const t_dxf_template_parts& dxf_ac1021_template() {
    static const t_dxf_template_parts parts = split_template();
    return parts;
}
