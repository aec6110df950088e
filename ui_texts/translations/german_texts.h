#pragma once

// Writes the German texts into the catalogue slots the German table has; see ui_texts.h.
void load_ui_texts_german();
