#pragma once

// Writes the Russian texts into the catalogue slots the Russian table has; see ui_texts.h.
void load_ui_texts_russian();
