#pragma once

// Writes the Korean texts into the catalogue slots the Korean table has; see ui_texts.h.
void load_ui_texts_korean();
