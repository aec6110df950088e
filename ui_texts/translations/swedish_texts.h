#pragma once

// Writes the Swedish texts into the catalogue slots the Swedish table has; see ui_texts.h.
void load_ui_texts_swedish();
