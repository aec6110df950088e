#pragma once

// Writes the Hungarian texts into the catalogue slots the Hungarian table has; see ui_texts.h.
void load_ui_texts_hungarian();
