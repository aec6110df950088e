/*
 * Defines the single view state declared in the header.
 */
#include "drawing/sheet_view.h"

t_sheet_view g_sheet_view;
