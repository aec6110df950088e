#pragma once

// Writes the Greek texts into the catalogue slots the Greek table has; see ui_texts.h.
void load_ui_texts_greek();
