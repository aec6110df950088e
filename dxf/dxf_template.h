#pragma once
// The fixed text of an AC1021 drawing around what the export writes itself: the header (198
// variables; the writer adds $INSUNITS), the classes of the class-based objects, the tables
// (VPORT *Active, whose initial view the writer fills in, LTYPE, LAYER "0", STYLE, empty VIEW
// and UCS, APPID, DIMSTYLE, BLOCK_RECORD), the three empty layout blocks and the OBJECTS
// section ending with EOF. Every handle in it lies between 1 and 28E (hexadecimal), below the
// first entity handle 292; $HANDSEED is 100000.
//
// The text lives in dxf/ac1021_template.txt, embedded at build time; the writer emits its
// pieces in order with its own lines between them.
#include <string_view>

struct t_dxf_template_parts {
    std::string_view header_before_units;  // up to the group code line of $INSUNITS
    std::string_view header_after_units;   // $HYPERLINKBASE .. the VPORT view direction
    std::string_view tables_and_blocks;    // the rest of VPORT .. the end of BLOCKS
    std::string_view objects;              // the OBJECTS section and EOF, without a line end
};

const t_dxf_template_parts& dxf_ac1021_template();
