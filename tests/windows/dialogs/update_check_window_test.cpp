// The Updates command against an HTTP server of the test's own on 127.0.0.1: what each answer
// shows, and that a silent server or an endless body cannot hold the window for long.
// Nothing here reaches another address: the version file's address is set through the
// environment for every case.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/dialogs/state/update_check.h"
#include "windows/dialogs/updates_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window_test;

// One connection at a time on 127.0.0.1 and a port of the system's choice. It reads the
// request up to its blank line, then answers as its mode says.
class t_test_http_server {
public:
    enum class t_mode {
        answer,        // sends `response` and closes
        never_answer,  // keeps the connection open and silent until the server ends
        endless,       // a 200 header announcing 100 MB, then `response`, then filler until the client goes
    };

    t_test_http_server(t_mode mode, std::string response) : mode_(mode), response_(std::move(response))
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~t_test_http_server()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }

    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tolq_version.txt"; }
    std::size_t bytes_sent() const { return sent_; }
    std::string request() const { return request_; }

    static constexpr std::size_t k_endless_size = 100u * 1024u * 1024u;

private:
    bool wait_readable(int descriptor)
    {
        while (!stop_) {
            pollfd entry{descriptor, POLLIN, 0};
            if (poll(&entry, 1, 50) > 0)
                return true;
        }
        return false;
    }

    bool send_all(int connection, const char* data, std::size_t size)
    {
        while (size > 0 && !stop_) {
            pollfd entry{connection, POLLOUT, 0};
            if (poll(&entry, 1, 50) <= 0)
                continue;
            const ssize_t written = send(connection, data, size, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent_ += static_cast<std::size_t>(written);
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return size == 0;
    }

    void serve()
    {
        while (!stop_) {
            if (!wait_readable(listener_))
                return;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos && wait_readable(connection)) {
                const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            request_ = request;
            if (mode_ == t_mode::answer) {
                send_all(connection, response_.data(), response_.size());
            } else if (mode_ == t_mode::never_answer) {
                while (!stop_)
                    std::this_thread::sleep_for(20ms);
            } else {
                const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                         std::to_string(k_endless_size) + "\r\n\r\n";
                send_all(connection, head.data(), head.size());
                send_all(connection, response_.data(), response_.size());
                const std::string filler(64 * 1024, 'x');
                std::size_t body = response_.size();
                while (body < k_endless_size && send_all(connection, filler.data(), filler.size()))
                    body += filler.size();
            }
            close(connection);
        }
    }

    t_mode mode_;
    std::string response_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::string request_;
};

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
    EXPECT_LT(took, std::chrono::seconds(k_update_total_timeout_seconds + 30));
}

// 100 MB announced and sent for as long as the client reads: the check reads its 4 KB, shows
// the version and hangs up, so the server gets rid of only what the system's buffers take.
TEST_F(update_check, an_endless_body_is_read_only_to_its_limit)
{
    t_test_http_server server(t_test_http_server::t_mode::endless, "2023.2.1.1\n");
    setenv(k_update_address_variable, server.address().c_str(), 1);
    wxTEST_DIALOG(press_updates(), t_expect_dialog<t_updates_window>([](t_updates_window* dialog) {
                      EXPECT_EQ(dialog->new_version_label->GetLabel(), "New version: 2023.2.1.1");
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(wait_until([&] { return server.bytes_sent() > 0; }, 20s));
    EXPECT_LT(server.bytes_sent(), t_test_http_server::k_endless_size / 4) << "the client stopped reading";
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
