#pragma once

// Writes the Indonesian texts into the catalogue slots the Indonesian table has; see ui_texts.h.
void load_ui_texts_indonesian();
