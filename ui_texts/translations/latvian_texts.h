#pragma once

// Writes the Latvian texts into the catalogue slots the Latvian table has; see ui_texts.h.
void load_ui_texts_latvian();
