#pragma once

// Writes the Hindi texts into the catalogue slots the Hindi table has; see ui_texts.h.
void load_ui_texts_hindi();
