#pragma once

// Writes the Lithuanian texts into the catalogue slots the Lithuanian table has; see ui_texts.h.
void load_ui_texts_lithuanian();
