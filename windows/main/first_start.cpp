/*
 * Asks for the interface language while the first-start flag is set; the chooser is created when
 * first needed, kept in a global, and its radio box read after the modal loop ends.
 */
#include "windows/main/first_start.h"

#include "windows/dialogs/choose_lang_window.h"
#include "windows/dialogs/state/interface_choices.h"

bool ask_first_start_language(wxWindow* parent, t_app_state& state)
{
    if (!state.first_start)
        return false;
    if (!g_choose_lang_window)
        g_choose_lang_window = new t_choose_lang_window(parent, "Language");
    g_choose_lang_window->CentreOnScreen();
    g_choose_lang_window->ShowModal();
    state.interface_settings.language =
        stored_language_name(g_choose_lang_window->language_radio_box->GetStringSelection().utf8_string());
    state.first_start = false;
    return true;
}
