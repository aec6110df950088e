#pragma once

// Writes the French texts into the catalogue slots the French table has; see ui_texts.h.
void load_ui_texts_french();
