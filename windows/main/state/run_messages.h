#pragma once
// The message that reports a finished run: which codes have one, its text in the current
// language, and whether the unplaced parts are marked in the parts grid after it. Every box
// shows the `txt_info` caption and an OK button; the window shows it (no toolkit here).
#include "core/mixed_number.h"
#include "core/wide_string.h"
#include "optimizer/run_result.h"

struct t_run_message {
    bool shown = false;          // codes 8, 9, 10 and 11 only; every other code shows nothing
    t_wide_string text;
    bool mark_unplaced = false;  // code 9: mark the parts rows once the box is closed
};

// The message for a run's result. parts_count and stock_count are the numbers of rows of the
// manager's parts and stock lists, which place the code-10 indices. Code 9 of a strategy setting
// that selects none names it ("Invalid number: Technical| which_optimization_engine: 3") instead
// of the stock and the other causes of unplaced pieces.
t_run_message run_result_message(const t_run_result& result, int parts_count, int stock_count);

// The code-10 text: the first sentence and a blank, then where the first decimal value stands
// and that value ("%lf"), then where the first fractional value stands and its text form, each
// part ending in a blank. Index encoding as in run_result.h; an index that names no row and no
// parameter with a name adds nothing, and so does -100 (none found).
t_wide_string mixed_units_message(int decimal_index, double decimal_value, int fraction_index,
                                  const t_mixed_number& fraction_value, int parts_count, int stock_count);
