#pragma once

// Writes the Thai texts into the catalogue slots the Thai table has; see ui_texts.h.
void load_ui_texts_thai();
