#pragma once

// Writes the Romanian texts into the catalogue slots the Romanian table has; see ui_texts.h.
void load_ui_texts_romanian();
