#pragma once

// Writes the Polish texts into the catalogue slots the Polish table has; see ui_texts.h.
void load_ui_texts_polish();
