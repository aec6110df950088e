#pragma once

// Writes the Spanish texts into the catalogue slots the Spanish table has; see ui_texts.h.
void load_ui_texts_spanish();
