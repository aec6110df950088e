#pragma once

// Writes the Turkish texts into the catalogue slots the Turkish table has; see ui_texts.h.
void load_ui_texts_turkish();
