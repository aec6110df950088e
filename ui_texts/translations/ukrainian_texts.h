#pragma once

// Writes the Ukrainian texts into the catalogue slots the Ukrainian table has; see ui_texts.h.
void load_ui_texts_ukrainian();
