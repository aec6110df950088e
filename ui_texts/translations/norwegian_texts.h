#pragma once

// Writes the Norwegian texts into the catalogue slots the Norwegian table has; see ui_texts.h.
void load_ui_texts_norwegian();
