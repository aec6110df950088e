#pragma once

// Writes the Portuguese texts into the catalogue slots the Portuguese table has; see ui_texts.h.
void load_ui_texts_portuguese();
