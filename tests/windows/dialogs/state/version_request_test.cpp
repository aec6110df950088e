// The version file's request without the toolkit: the answer's reader, fed the same answers in
// pieces of every size, and the request against a server of the test's own, which must end by
// its deadline and stop reading at its bounds whatever the server does.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/windows/dialogs/state/test_http_server.h"
#include "windows/dialogs/state/version_request.h"

namespace {

using namespace std::chrono_literals;
using t_state = t_http_answer_reader::t_state;

// One server answer and what the reader must make of it. The state is compared for each piece
// size, the body only where the expected state is done, so the empty body of a failed case is not
// itself checked.
struct t_reader_case {
    const char* name;
    std::string answer;
    bool closed;  // the server closes the connection after the answer
    t_state state;
    std::string body;  // once done
};

// The answer fed in pieces of `piece` bytes, then the end of the connection when it closed.
t_http_answer_reader read_in_pieces(const t_reader_case& c, std::size_t piece)
{
    // A new reader for each run, since the reader keeps its state from one feed to the next.
    t_http_answer_reader reader;
    // substr cuts the last piece to what is left, so the size of the answer need not be a multiple
    // of the piece.
    for (std::size_t at = 0; at < c.answer.size(); at += piece)
        reader.feed(std::string_view(c.answer).substr(at, piece));
    // An answer without a Content-Length ends with the connection, so without this call its reader
    // could not tell a complete body from one still arriving.
    if (c.closed)
        reader.end_of_answer();
    return reader;
}

class http_answer_reader : public testing::TestWithParam<t_reader_case> {};

TEST_P(http_answer_reader, reads_the_same_answer_whatever_its_pieces)
{
    const t_reader_case& c = GetParam();
    // Pieces of one byte part each \r from its \n and cut through header names and numbers, while
    // size() + 1 hands the whole answer over in a single feed.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096},
                              c.answer.size() + 1}) {
        SCOPED_TRACE(piece);
        const t_http_answer_reader reader = read_in_pieces(c, piece);
        EXPECT_EQ(reader.state(), c.state);
        if (c.state == t_state::done) {
            EXPECT_EQ(reader.body(), c.body);
        }
    }
}

// The good status line alone: a case adds its own headers and the blank line that ends the head.
const std::string k_ok = "HTTP/1.1 200 OK\r\n";

// Cases that are done without a closed connection show that the reader stops by itself, at the
// announced length or at the bound on the body. A length of 4 before "2023.9.9.9" gives "2023"; a
// length of 11 with 6 bytes received fails once the connection closes, and with 4 bytes on an open
// connection it is still reading.
INSTANTIATE_TEST_SUITE_P(
    all, http_answer_reader,
    testing::Values(
        t_reader_case{"length_announced", k_ok + "Content-Length: 11\r\n\r\n2023.2.1.1\n", false, t_state::done,
                      "2023.2.1.1\n"},
        t_reader_case{"ends_with_the_connection", k_ok + "Server: x\r\n\r\n2023.2.1.1", true, t_state::done,
                      "2023.2.1.1"},
        t_reader_case{"bare_line_ends_and_no_reason", "HTTP/1.0 200\n\n2023", true, t_state::done, "2023"},
        t_reader_case{"header_names_in_any_case", k_ok + "content-LENGTH:  4 \r\n\r\n2023.9.9.9", false,
                      t_state::done, "2023"},
        t_reader_case{"bytes_beyond_the_length_ignored", k_ok + "Content-Length: 4\r\n\r\n2023.2", true,
                      t_state::done, "2023"},
        t_reader_case{"body_only_to_its_bound", k_ok + "\r\n" + std::string(k_version_file_max_bytes + 10, '7'),
                      false, t_state::done, std::string(k_version_file_max_bytes, '7')},
        t_reader_case{"not_found", "HTTP/1.0 404 Not Found\r\nContent-Length: 10\r\n\r\n2023.9.9.9", true,
                      t_state::failed, ""},
        t_reader_case{"status_2000", "HTTP/1.0 2000 OK\r\n\r\n2023.9.9.9", true, t_state::failed, ""},
        t_reader_case{"not_http", "2023.9.9.9\n\n", true, t_state::failed, ""},
        t_reader_case{"cut_short_of_its_length", k_ok + "Content-Length: 11\r\n\r\n2023.2", true, t_state::failed,
                      ""},
        t_reader_case{"head_cut_short", k_ok + "Content-Length: 11\r\n", true, t_state::failed, ""},
        t_reader_case{"chunked", k_ok + "Transfer-Encoding: chunked\r\n\r\n4\r\n2023\r\n0\r\n\r\n", true,
                      t_state::failed, ""},
        t_reader_case{"two_lengths", k_ok + "Content-Length: 4\r\nContent-Length: 5\r\n\r\n2023.", true,
                      t_state::failed, ""},
        t_reader_case{"head_beyond_its_bound",
                      k_ok + "X-Long: " + std::string(k_version_answer_head_max_bytes, 'a') + "\r\n\r\n2023.9.9.9",
                      true, t_state::failed, ""},
        t_reader_case{"still_reading", k_ok + "Content-Length: 11\r\n\r\n2023", false, t_state::reading, ""}),
    [](const testing::TestParamInfo<t_reader_case>& info) { return std::string(info.param.name); });

// A head that ends right at its bound is still read.
TEST(http_answer_reader, a_head_of_exactly_its_bound_is_read)
{
    std::string head = "HTTP/1.0 200 OK\r\nX-Pad: ";
    // The 4 taken off are the \r\n\r\n that closes the head, so the bound counts the status line,
    // the header and the blank line together.
    head += std::string(k_version_answer_head_max_bytes - head.size() - 4, 'p') + "\r\n\r\n";
    ASSERT_EQ(head.size(), k_version_answer_head_max_bytes);
    t_http_answer_reader reader;
    reader.feed(head + "2023.2.1.1");
    // The head announces no length, so the body is complete when the connection ends.
    EXPECT_EQ(reader.end_of_answer(), t_state::done);
    EXPECT_EQ(reader.body(), "2023.2.1.1");
}

t_http_address local_address(const t_test_http_server& server) { return parse_http_address(server.address()); }

// Against real connections: each answer ends the request by the deadline (a second here; the
// bound on the wait is generous, it only proves the wait ends) and reads no more than its
// bounds, so the server gets rid of only what the system's buffers take.
TEST(version_request, ends_by_its_deadline_and_reads_within_its_bounds)
{
    using t_mode = t_test_http_server::t_mode;
    // What the server does and sends, followed by what the request must report about it.
    struct t_case {
        std::string name;
        t_mode mode;
        std::string response;
        std::string filler;
        bool read;
        std::string body;
    };
    // The endless body is cut at the bound: 11 bytes of response and then filler for the remaining
    // k_version_file_max_bytes - 11. It still counts as read, unlike the silent server's answer.
    std::vector<t_case> cases = {
        {"answer", t_mode::answer, "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n2023.2.1.1\n", "", true,
         "2023.2.1.1\n"},
        {"silent", t_mode::never_answer, "", "", false, ""},
        {"endless_body", t_mode::endless, "HTTP/1.0 200 OK\r\n\r\n2023.2.1.1\n", std::string(64 * 1024, 'x'), true,
         "2023.2.1.1\n" + std::string(k_version_file_max_bytes - 11, 'x')},
    };
    // The misbehaving answers come from the test server's own list, and each must end unread with
    // an empty body.
    for (const t_misbehaving_answer& answer : misbehaving_answers())
        cases.push_back({answer.name, answer.mode, answer.response, answer.filler, false, ""});
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own for each case, so bytes_sent() below counts this case alone.
        t_test_http_server server(c.mode, c.response, c.filler);
        const auto start = std::chrono::steady_clock::now();
        // The deadline is a point in time, not a wait that starts afresh with each step, so a
        // server that sends a little now and then cannot stretch the request.
        const t_version_file_answer answer = request_version_file(local_address(server), start + 1s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        EXPECT_EQ(answer.read, c.read);
        EXPECT_EQ(answer.body, c.body);
        // A request that went on reading an endless answer would let the server send far more; a
        // quarter of the endless size leaves room for what the system buffers.
        EXPECT_LT(server.bytes_sent(), t_test_http_server::k_endless_size / 4);
    }
}

TEST(version_request, sends_one_http_1_0_get_for_the_path_to_the_host)
{
    t_test_http_server server(t_test_http_server::t_mode::answer, "HTTP/1.0 200 OK\r\n\r\n2023.2.1.1");
    const t_version_file_answer answer =
        request_version_file(local_address(server), std::chrono::steady_clock::now() + 10s);
    EXPECT_TRUE(answer.read);
    const std::string request = server.request();
    // rfind with position 0 looks at the start alone, so this says that the request begins with
    // the line.
    EXPECT_EQ(request.rfind("GET /tolq_version.txt HTTP/1.0\r\n", 0), 0u) << request;
    // The line ends on both sides matter: the first makes Host start a header line, the second
    // makes the port its last part.
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos)
        << request;
}

TEST(version_request, an_address_or_path_it_cannot_send_is_not_read)
{
    // This server would answer well, so a false below comes from the path and not from a failed
    // connection.
    t_test_http_server server(t_test_http_server::t_mode::answer, "HTTP/1.0 200 OK\r\n\r\n2023.2.1.1");
    t_http_address address = local_address(server);
    // The line break would end the request line early and turn the rest of the path into a header
    // of its own.
    address.path = "/version.txt HTTP/1.0\r\nX-Injected: 1";
    EXPECT_FALSE(request_version_file(address, std::chrono::steady_clock::now() + 10s).read);
    // An address that nothing was parsed into is reported as not read, in the same way as a failed
    // request.
    EXPECT_FALSE(request_version_file(t_http_address{}, std::chrono::steady_clock::now() + 10s).read);
}

}  // namespace
