#pragma once

// Writes the Malaysian texts into the catalogue slots the Malaysian table has; see ui_texts.h.
void load_ui_texts_malaysian();
