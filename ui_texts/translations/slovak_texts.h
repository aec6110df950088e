#pragma once

// Writes the Slovak texts into the catalogue slots the Slovak table has; see ui_texts.h.
void load_ui_texts_slovak();
