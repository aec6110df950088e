#pragma once
// The request for the version file, without the toolkit: one HTTP/1.0 GET over a TCP
// connection of its own, under one deadline for the whole exchange (connect, request, status
// line, headers, body) and one bound on the bytes taken in, the headers included, so that
// neither a slow nor an endless server can hold the check or fill the memory.
//
// The answer is taken in by t_http_answer_reader, which knows nothing of sockets and is fed
// whatever pieces the connection delivers.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "windows/dialogs/state/update_check.h"

// The most the check takes in of the status line and headers together: a version file's
// server sends a few hundred bytes of them.
inline constexpr std::size_t k_version_answer_head_max_bytes = 8192;

// What one request for the version file brought: `read` is false when no usable answer came
// (no connection, the deadline passed first, an HTTP status other than 200, a head beyond its
// bound, a body cut short of its announced length).
struct t_version_file_answer {
    bool read = false;
    std::string body;  // at most k_version_file_max_bytes bytes
};

// An HTTP answer taken in piece by piece: the head up to its blank line (at most
// k_version_answer_head_max_bytes), then at most k_version_file_max_bytes of the body. The
// answer is done once the body is complete (its announced length, the byte bound, or the end
// of the connection) and failed once it cannot become usable; after either, it takes nothing
// more.
class t_http_answer_reader {
public:
    enum class t_state { reading, done, failed };

    // The next bytes the connection delivered.
    t_state feed(std::string_view bytes);
    // The server closed the connection: done when the head was complete and the body has its
    // announced length (or reached the byte bound), failed otherwise.
    t_state end_of_answer();

    t_state state() const { return state_; }
    // The body read so far; the whole body once done.
    const std::string& body() const { return body_; }

private:
    t_state read_head();
    t_state take_body(std::string_view bytes);

    t_state state_ = t_state::reading;
    bool head_complete_ = false;
    std::string head_;
    std::string body_;
    std::size_t announced_length_ = 0;
    bool length_announced_ = false;
};

// One GET of `address` with every wait bounded by `deadline`: what the server sent by then,
// judged by t_http_answer_reader. The host name is looked up by the system before the
// connection is made; that look-up is the one step the deadline cannot cut short, so callers
// that must not wait for it run the request on a thread of its own.
t_version_file_answer request_version_file(const t_http_address& address,
                                           std::chrono::steady_clock::time_point deadline);
