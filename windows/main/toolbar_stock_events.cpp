// The commands of the stock panel and the stock auto-save.
#include "windows/main/main_tolq_window.h"

void t_main_tolq_window::save_stock_auto() {}
