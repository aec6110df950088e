// The commands of the parts panel: the parts toolbar, its column check boxes and the parts
// grid's popup menu.
#include "windows/main/main_tolq_window.h"

bool t_main_tolq_window::save_parts()
{
    return false;
}

bool t_main_tolq_window::save_parts_file()
{
    return false;
}
