#pragma once
// An HTTP server of the tests' own on 127.0.0.1 and a port of the system's choice, one
// connection at a time: it reads the request up to its blank line, then answers as its mode
// says, well or badly. Every wait polls the stop flag, so the destructor ends it promptly.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class t_test_http_server {
public:
    enum class t_mode {
        answer,        // sends `response` and closes
        never_answer,  // keeps the connection open and silent until the server ends
        endless,       // sends `response`, then `filler` over and over until the client goes
                       // or k_endless_size bytes are out
        one_per_second,  // sends `response`, then `filler` a byte a second
    };

    static constexpr std::size_t k_endless_size = 100u * 1024u * 1024u;

    t_test_http_server(t_mode mode, std::string response, std::string filler = {})
        : mode_(mode), response_(std::move(response)), filler_(std::move(filler))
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
    t_test_http_server(const t_test_http_server&) = delete;
    t_test_http_server& operator=(const t_test_http_server&) = delete;

    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tolq_version.txt"; }
    std::size_t bytes_sent() const { return sent_; }
    std::string request() const { return request_; }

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

    // A second, in steps that notice the stop.
    bool pause_a_second()
    {
        using namespace std::chrono_literals;
        for (int step = 0; step < 20 && !stop_; ++step)
            std::this_thread::sleep_for(50ms);
        return !stop_;
    }

    void serve()
    {
        using namespace std::chrono_literals;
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
            switch (mode_) {
            case t_mode::answer:
                send_all(connection, response_.data(), response_.size());
                break;
            case t_mode::never_answer:
                while (!stop_)
                    std::this_thread::sleep_for(20ms);
                break;
            case t_mode::endless: {
                std::size_t total = response_.size();
                bool going = send_all(connection, response_.data(), response_.size());
                while (going && total < k_endless_size) {
                    going = send_all(connection, filler_.data(), filler_.size());
                    total += filler_.size();
                }
                break;
            }
            case t_mode::one_per_second:
                if (send_all(connection, response_.data(), response_.size()))
                    for (std::size_t i = 0; i < filler_.size(); ++i)
                        if (!send_all(connection, filler_.data() + i, 1) || !pause_a_second())
                            break;
                break;
            }
            close(connection);
        }
    }

    t_mode mode_;
    std::string response_;
    std::string filler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::string request_;
};

// The answers that hold a client without one deadline for the whole exchange and a bound on
// the head: a body or a header sent a byte a second, headers without end, one header line
// without end. None of them gives a usable answer.
struct t_misbehaving_answer {
    const char* name;
    t_test_http_server::t_mode mode;
    std::string response;
    std::string filler;
    bool slow;  // it holds the client until the deadline; the others overrun the head's bound
};

inline std::vector<t_misbehaving_answer> misbehaving_answers()
{
    using t_mode = t_test_http_server::t_mode;
    std::string header_lines;
    while (header_lines.size() < 64 * 1024)
        header_lines += "X-Filler: 0123456789abcdef\r\n";
    const std::string ok_line = "HTTP/1.0 200 OK\r\n";
    return {
        {"body_a_byte_a_second", t_mode::one_per_second, ok_line + "Content-Length: 200\r\n\r\n",
         "2023.2.1.1\n" + std::string(189, ' '), true},
        {"headers_a_byte_a_second", t_mode::one_per_second, ok_line, "X-Slow: " + std::string(200, 'a'), true},
        {"endless_headers", t_mode::endless, ok_line, header_lines, false},
        {"one_endless_header_line", t_mode::endless, ok_line + "X-Long: ", std::string(64 * 1024, 'a'), false},
    };
}
