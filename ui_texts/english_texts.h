#pragma once
// The English texts: the reference language of the text catalogue.

// Writes the English text of every slot of the catalogue, whatever the slots held before.
// Every other language is loaded after it, so a slot that language lacks shows English; it is
// also what `set_language` runs for a name it does not know. Reads nothing, allocates nothing,
// cannot fail.
void load_ui_texts_english();
