#pragma once

// Writes the Vietnamese texts into the catalogue slots the Vietnamese table has; see ui_texts.h.
void load_ui_texts_vietnamese();
