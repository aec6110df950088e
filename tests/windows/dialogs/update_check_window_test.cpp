// The Updates command against an HTTP server of the test's own on 127.0.0.1: what each answer
// shows, and that no server, silent, slow or endless, holds the window for long, freezes it
// while it waits or makes it take in more than its bounds.
// Nothing here reaches another address: the version file's address is set through the
// environment for every case.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include "tests/windows/dialogs/state/test_http_server.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/dialogs/state/update_check.h"
#include "windows/dialogs/updates_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window_test;

std::string ok_response(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

class update_check : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        state_.version = "2023.2.1.0.beta";
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        unsetenv(k_update_address_variable);
        gui_test::g_real_modal_dialogs = nullptr;
        window_->Destroy();
        settle();
        EXPECT_EQ(g_updates_window, nullptr);
        tear_down_records();
    }

    void press_updates()
    {
        wxCommandEvent event(wxEVT_BUTTON, window_->updates_button->GetId());
        event.SetEventObject(window_->updates_button);
        window_->updates_button->GetEventHandler()->ProcessEvent(event);
    }

    // The Updates command against `address`, expecting a box with `text` (a prefix with
    // `prefix`) captioned "Message"; returns how long the command took.
    std::chrono::steady_clock::duration expect_message(const std::string& address, const std::string& text,
                                                       bool prefix = false)
    {
        setenv(k_update_address_variable, address.c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        wxTEST_DIALOG(press_updates(), t_expect_dialog<wxMessageDialog>([text, prefix](wxMessageDialog* box) {
                          const std::string shown = box->GetMessage().utf8_string();
                          EXPECT_EQ(prefix ? shown.substr(0, text.size()) : shown, text);
                          EXPECT_EQ(box->GetTitle(), "Message");
                          return wxID_OK;
                      }));
        return std::chrono::steady_clock::now() - start;
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

TEST_F(update_check, a_newer_version_shows_the_update_dialog_with_both_versions)
{
    t_test_http_server server(t_test_http_server::t_mode::answer, ok_response("2023.2.1.1\n"));
    setenv(k_update_address_variable, server.address().c_str(), 1);
    t_updates_window* first = nullptr;
    for (int press = 0; press < 2; ++press) {
        wxTEST_DIALOG(press_updates(), t_expect_dialog<t_updates_window>([&](t_updates_window* dialog) {
                          if (!first)
                              first = dialog;
                          EXPECT_EQ(dialog, first) << "the same dialog, fresh texts";
                          EXPECT_EQ(dialog->current_version_label->GetLabel(), "Current version: 2023.2.1.0.beta");
                          EXPECT_EQ(dialog->new_version_label->GetLabel(), "New version: 2023.2.1.1");
                          EXPECT_EQ(dialog->new_version_label->GetForegroundColour(), wxColour(255, 0, 0));
                          EXPECT_FALSE(dialog->download_page.empty());
                          EXPECT_EQ(dialog->GetTitle(), "Updates");
                          return wxID_CANCEL;
                      }));
    }
    EXPECT_EQ(server.request().rfind("GET /tolq_version.txt HTTP/1.", 0), 0u) << server.request();
}

TEST_F(update_check, each_answer_shows_its_message)
{
    struct t_case {
        const char* name;
        std::string response;
        std::string text;
        bool prefix;
    };
    const std::string incomplete = "Incomplete version number! Please contact us at ";
    const t_case cases[] = {
        {"same_version", ok_response("2023.2.1.0"), "You already have the latest version installed!", false},
        {"older_version", ok_response("2022.99.99.99\n"), "You already have the latest version installed!", false},
        {"three_parts", ok_response("2023.2.1"), incomplete, true},
        {"double_dot", ok_response("2023..2.1.0"), incomplete, true},
        {"html_page", ok_response("<!DOCTYPE html><html><body><h1>Welcome</h1></body></html>\n"), incomplete, true},
        {"not_found", "HTTP/1.0 404 Not Found\r\nContent-Length: 10\r\n\r\n2023.9.9.9", "Cannot read version file!",
         false},
        {"server_error", "HTTP/1.0 500 Internal Server Error\r\n\r\n", "Cannot read version file!", false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_test_http_server server(t_test_http_server::t_mode::answer, c.response);
        expect_message(server.address(), c.text, c.prefix);
    }
}

TEST_F(update_check, a_refused_connection_or_an_address_that_is_not_http)
{
    int port = 0;
    {
        // A port that was just free: nothing listens there any more.
        t_test_http_server closed(t_test_http_server::t_mode::answer, "");
        port = closed.port();
    }
    expect_message("http://127.0.0.1:" + std::to_string(port) + "/tolq_version.txt", "Cannot read version file!");
    expect_message("ftp://127.0.0.1/tolq_version.txt",
                   "Cannot connect to the Internet! Please visit our website from a browser.");
}

// A server that takes the request and never answers: the message comes once the time-out has
// passed; the bound is generous, it only proves the wait ends.
TEST_F(update_check, a_silent_server_gives_up_after_the_time_out)
{
    t_test_http_server server(t_test_http_server::t_mode::never_answer, "");
    const auto took = expect_message(server.address(), "Cannot read version file!");
    EXPECT_LT(took, std::chrono::seconds(k_update_timeout_seconds + 30));
}

// 100 MB announced and sent for as long as the client reads: the check reads its 4 KB, shows
// the version and hangs up, so the server gets rid of only what the system's buffers take.
TEST_F(update_check, an_endless_body_is_read_only_to_its_limit)
{
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(t_test_http_server::k_endless_size) + "\r\n\r\n";
    t_test_http_server server(t_test_http_server::t_mode::endless, head + "2023.2.1.1\n", std::string(64 * 1024, 'x'));
    setenv(k_update_address_variable, server.address().c_str(), 1);
    wxTEST_DIALOG(press_updates(), t_expect_dialog<t_updates_window>([](t_updates_window* dialog) {
                      EXPECT_EQ(dialog->new_version_label->GetLabel(), "New version: 2023.2.1.1");
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(wait_until([&] { return server.bytes_sent() > 0; }, 20s));
    EXPECT_LT(server.bytes_sent(), t_test_http_server::k_endless_size / 4) << "the client stopped reading";
}

// Answers that would hold a check without one deadline for the whole exchange and a bound on
// the head (misbehaving_answers). Each ends in "Cannot read version file!" within the deadline
// (the bound is generous, it only proves the wait ends), the window goes on handling its events
// meanwhile (a timer keeps ticking while the slow ones wait), and the endless ones are read
// only to a few kilobytes, so the server gets rid of no more than the system's buffers take.
TEST_F(update_check, slow_or_endless_answers_neither_hold_nor_freeze_the_window)
{
    for (const t_misbehaving_answer& c : misbehaving_answers()) {
        SCOPED_TRACE(c.name);
        t_test_http_server server(c.mode, c.response, c.filler);
        bool waiting = false;
        int ticks_while_waiting = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ticks_while_waiting += waiting ? 1 : 0; });
        timer.Start(50);
        waiting = true;
        const auto took = expect_message(server.address(), "Cannot read version file!");
        waiting = false;
        timer.Stop();
        EXPECT_LT(took, std::chrono::seconds(k_update_timeout_seconds + 30));
        if (c.slow) {
            EXPECT_GT(ticks_while_waiting, 0) << "the window handled no event while it waited";
        }
        EXPECT_LT(server.bytes_sent(), t_test_http_server::k_endless_size / 4) << "the client stopped reading";
    }
}

// The update dialog on screen, for the screenshot.
TEST_F(update_check, the_update_dialog_on_screen)
{
    t_test_http_server server(t_test_http_server::t_mode::answer, ok_response("2023.2.1.1\n"));
    setenv(k_update_address_variable, server.address().c_str(), 1);
    gui_test::g_real_modal_dialogs = [](wxDialog* shown) { return shown == g_updates_window; };
    window_->CallAfter([] {
        const bool up = wait_until([] { return g_updates_window && g_updates_window->IsModal(); }, 30s);
        EXPECT_TRUE(up);
        if (!up)
            return;
        settle();
        EXPECT_EQ(g_updates_window->download_button->GetLabel(), "Download");
        screenshot("update_dialog.png");
        g_updates_window->EndModal(wxID_CANCEL);
    });
    press_updates();
    gui_test::g_real_modal_dialogs = nullptr;
}

}  // namespace
