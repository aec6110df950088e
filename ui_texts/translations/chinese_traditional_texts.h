#pragma once
// The Chinese (Traditional) texts of the user interface.

// Writes the Chinese (Traditional) text of every slot the language has (see ui_texts.h); the slots it lacks
// keep what they held, the English texts once those are loaded first.
void load_ui_texts_chinese_traditional();
