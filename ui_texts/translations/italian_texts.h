#pragma once

// Writes the Italian texts into the catalogue slots the Italian table has; see ui_texts.h.
void load_ui_texts_italian();
