#pragma once
// The update dialog shown when the maker's version file names a newer version: the current
// and the new version, and Download, which opens the download page. It has no OK button; the
// close box ends it.
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "windows/dialogs/state/update_check.h"

class t_updates_window : public wxDialog {
public:
    // The icon is taken from the parent.
    t_updates_window(wxWindow* parent, const wxString& title);
    ~t_updates_window() override;

    wxStaticText* current_version_label = nullptr;
    wxStaticText* new_version_label = nullptr;
    wxButton* download_button = nullptr;
    wxString download_page;

private:
    void on_download_button(wxCommandEvent& event);
    // The button's text in the current language, at every showing.
    void on_show(wxShowEvent& event);
};

// Created on first use with the main window as parent, kept until the main window goes.
extern t_updates_window* g_updates_window;

// What one request for the version file brought: `read` is false when no usable answer came
// (no connection, a time-out, an HTTP status other than 200, an unusable stream).
struct t_version_file_answer {
    bool read = false;
    std::string body;  // at most k_version_file_max_bytes bytes
};

// One HTTP GET of the version file on the calling (GUI) thread. The window does not react
// while it waits, so every wait is bounded: k_update_connect_timeout_seconds to connect and
// to read the status line, k_update_total_timeout_seconds for the whole answer; at most
// k_version_file_max_bytes of the body are read. Host names are resolved by the system
// before the connection is made.
t_version_file_answer request_version_file(const t_http_address& address);
