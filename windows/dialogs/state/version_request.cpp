/*
 * Fetches a small file with one HTTP GET over a non-blocking socket and hands back its body only
 * if the answer was complete and had status 200. The request function connects, sends and then
 * receives in a loop, feeding each piece to the answer reader until that leaves its reading state.
 * Before each send and receive, and while a connect is pending, the code polls against the same
 * absolute deadline, so time spent in one step is gone for the next. The reader first gathers the
 * head, checks it once, and then counts body bytes.
 */
#include "windows/dialogs/state/version_request.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;

// Changes ASCII letters only, so header names compare the same under any locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return is dropped at the end only, which lets lines ended by "\r\n" and by a
    // bare "\n" be treated alike.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// "HTTP/1.x 200 ..." (the reason phrase may be missing).
bool status_is_ok(std::string_view line)
{
    if (line.substr(0, 7) != "HTTP/1.")
        return false;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return false;
    std::string_view rest = trimmed(line.substr(blank));
    // The character after the code must be a blank or the end of the line, so "HTTP/1.1 2000" is
    // refused while "HTTP/1.1 200" passes.
    return rest.substr(0, 3) == "200" && (rest.size() == 3 || rest[3] == ' ');
}

// A decimal count of at most 18 digits (an answer that announces more is refused anyway).
bool read_length(std::string_view text, std::size_t& out)
{
    // Eighteen digits stay below 10^18, so the sum below cannot overflow a 64-bit size. Leading
    // zeros count towards the limit, and signs are refused as non-digits.
    if (text.empty() || text.size() > 18)
        return false;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    out = value;
    return true;
}

// The milliseconds left until `deadline`, 0 once it has passed.
int milliseconds_left(clock_type::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    // The upper clamp of one hour keeps the value within an int. A later deadline is still
    // honoured, because wait_for asks again after each poll that times out. Less than a whole
    // millisecond counts as 0, that is, as passed.
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// Waits until the socket is ready for `events` or the deadline passes.
bool wait_for(int socket, short events, clock_type::time_point deadline)
{
    for (;;) {
        const int left = milliseconds_left(deadline);
        if (left == 0)
            return false;
        pollfd entry{socket, events, 0};
        const int ready = poll(&entry, 1, left);
        // An error or hang-up on the socket also makes poll return a positive count; the caller's
        // next socket call then reports it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Owns one descriptor and closes it on every return path of the request. A negative value stands
// for no connection and is not closed; copying is disabled because two owners would close the same
// descriptor twice.
class t_socket {
public:
    explicit t_socket(int descriptor) : descriptor_(descriptor) {}
    ~t_socket()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    t_socket(const t_socket&) = delete;
    t_socket& operator=(const t_socket&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// A non-blocking connection to one of the host's addresses, or -1.
int connect_before(const t_http_address& address, clock_type::time_point deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    for (const addrinfo* candidate = found; candidate && connected < 0; candidate = candidate->ai_next) {
        const int descriptor =
            socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, candidate->ai_protocol);
        // A family the system cannot open a socket for is passed over; the next address may still
        // work.
        if (descriptor < 0)
            continue;
        bool ok = connect(descriptor, candidate->ai_addr, candidate->ai_addrlen) == 0;
        // A non-blocking connect usually returns at once with EINPROGRESS. Writability only says
        // that the attempt has ended, not how, so SO_ERROR must be read to tell success from
        // refusal.
        if (!ok && errno == EINPROGRESS && wait_for(descriptor, POLLOUT, deadline)) {
            int error = 0;
            socklen_t size = sizeof error;
            ok = getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (ok)
            connected = descriptor;
        else
            close(descriptor);
    }
    freeaddrinfo(found);
    return connected;
}

// Sends all of the data or returns false. A send may accept only part of it, so the view is
// advanced by what was taken and the rest waits for the socket again.
bool send_before(int socket, std::string_view data, clock_type::time_point deadline)
{
    while (!data.empty()) {
        if (!wait_for(socket, POLLOUT, deadline))
            return false;
        // Without MSG_NOSIGNAL, a server that has already closed the connection would raise
        // SIGPIPE, which ends the process by default.
        const ssize_t sent = send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// A path that could end the request line early or add a header of its own is not sent.
bool is_sendable_path(std::string_view path)
{
    return !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
    });
}

}  // namespace

t_http_answer_reader::t_state t_http_answer_reader::feed(std::string_view bytes)
{
    if (state_ != t_state::reading)
        return state_;
    if (head_complete_)
        return take_body(bytes);
    // Only as much as the head may still hold is taken in; a head that ends within it hands
    // what follows its blank line to the body.
    const std::size_t searched = head_.size() >= 3 ? head_.size() - 3 : 0;
    const std::size_t room = k_version_answer_head_max_bytes - head_.size();
    head_.append(bytes.substr(0, room));
    const std::size_t crlf = head_.find("\r\n\r\n", searched);
    const std::size_t lf = head_.find("\n\n", searched);
    // npos is the largest size value, so the minimum picks whichever blank line comes first and
    // stays npos when neither was found.
    const std::size_t head_end = std::min(crlf == std::string::npos ? crlf : crlf + 4,
                                          lf == std::string::npos ? lf : lf + 2);
    if (head_end == std::string::npos) {
        if (head_.size() >= k_version_answer_head_max_bytes)
            state_ = t_state::failed;
        return state_;
    }
    // With 8000 head bytes held, room is 192: of a 4096-byte piece, 192 bytes went into head_ and
    // the other 3904 are still in the piece. If the head ends within those 192, the body gets what
    // follows it in head_ first, then the 3904.
    const std::size_t taken = std::min(room, bytes.size());
    std::string after = head_.substr(head_end);
    head_.resize(head_end);
    head_complete_ = true;
    if (read_head() != t_state::reading)
        return state_;
    take_body(after);
    return take_body(bytes.substr(taken));
}

t_http_answer_reader::t_state t_http_answer_reader::end_of_answer()
{
    if (state_ != t_state::reading)
        return state_;
    // Without an announced length, the close of the connection is what marks the end of the body,
    // so even an empty body is then done.
    const bool cut_short = length_announced_ && body_.size() < std::min(announced_length_, k_version_file_max_bytes);
    state_ = head_complete_ && !cut_short ? t_state::done : t_state::failed;
    return state_;
}

t_http_answer_reader::t_state t_http_answer_reader::read_head()
{
    std::string_view rest = head_;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t line_end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, line_end));
        rest.remove_prefix(line_end == std::string_view::npos ? rest.size() : line_end + 1);
        if (first) {
            first = false;
            if (!status_is_ok(line))
                return state_ = t_state::failed;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (same_name(name, "Content-Length")) {
            std::size_t length = 0;
            // A repeated Content-Length is accepted only if it names the same number; two
            // different lengths leave the end of the body undecided.
            if (!read_length(value, length) || (length_announced_ && length != announced_length_))
                return state_ = t_state::failed;
            announced_length_ = length;
            length_announced_ = true;
        } else if (same_name(name, "Transfer-Encoding") && !same_name(value, "identity")) {
            // A framed body (chunks) is not read: the request asked for HTTP/1.0.
            return state_ = t_state::failed;
        }
    }
    return state_;
}

t_http_answer_reader::t_state t_http_answer_reader::take_body(std::string_view bytes)
{
    const std::size_t wanted =
        length_announced_ ? std::min(announced_length_, k_version_file_max_bytes) : k_version_file_max_bytes;
    // The inner minimum keeps the subtraction from wrapping below zero. A second call after the
    // body is full appends nothing, which feed relies on when it calls twice in a row.
    body_.append(bytes.substr(0, wanted - std::min(wanted, body_.size())));
    // An announced length of 0 is done here at once, even with no bytes given.
    if (body_.size() >= wanted)
        state_ = t_state::done;
    return state_;
}

t_version_file_answer request_version_file(const t_http_address& address, clock_type::time_point deadline)
{
    t_version_file_answer answer;
    if (!address.ok || !is_sendable_path(address.path))
        return answer;
    const t_socket connection(connect_before(address, deadline));
    if (connection.get() < 0)
        return answer;
    std::string host = address.host;
    if (address.port != 80)
        host += ":" + std::to_string(address.port);
    const std::string request =
        "GET " + address.path + " HTTP/1.0\r\nHost: " + host + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    if (!send_before(connection.get(), request, deadline))
        return answer;
    t_http_answer_reader reader;
    char buffer[4096];
    while (reader.state() == t_http_answer_reader::t_state::reading) {
        if (!wait_for(connection.get(), POLLIN, deadline))
            return answer;
        const ssize_t got = recv(connection.get(), buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got < 0)
            return answer;
        // A receive of 0 bytes means the server closed its side; end_of_answer then always leaves
        // the reading state, which ends the loop.
        if (got == 0)
            reader.end_of_answer();
        else
            reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    if (reader.state() == t_http_answer_reader::t_state::done) {
        answer.read = true;
        answer.body = reader.body();
    }
    return answer;
}
