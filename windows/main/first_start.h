#pragma once
// The first start's question: which language the interface speaks.
#include <wx/window.h>

#include "settings/app_state.h"

// When `state.first_start` is set: shows the language chooser (title "Language", centred on
// the screen, modal, child of `parent`), stores the selected name in the interface settings'
// `language` however the chooser ended, and clears the flag. Needs the language list built.
// True when the chooser was shown; with the flag clear nothing is created and it returns
// false.
bool ask_first_start_language(wxWindow* parent, t_app_state& state);
