#pragma once

// Writes the Slovenian texts into the catalogue slots the Slovenian table has; see ui_texts.h.
void load_ui_texts_slovenian();
