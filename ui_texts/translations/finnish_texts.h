#pragma once

// Writes the Finnish texts into the catalogue slots the Finnish table has; see ui_texts.h.
void load_ui_texts_finnish();
