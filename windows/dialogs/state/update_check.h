#pragma once
// The update check without the toolkit: where the version file is, how much of it is read,
// how a version number is read from its text and compared with the program's own, and the
// message each outcome shows.
//
// The version file is plain text beginning with four dot-separated integers
// ("2023.2.1.1\n"); whatever follows the fourth is ignored. The request itself is in
// version_request.h; the window runs it beside its event loop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most the check reads of the server's answer: a version number needs a few bytes, and a
// misconfigured or hostile server must not make the program swallow an endless body.
inline constexpr std::size_t k_version_file_max_bytes = 4096;
// Seconds the whole exchange may take: connecting, sending the request and reading the answer.
inline constexpr int k_update_timeout_seconds = 5;

// The environment variable that, when set, replaces the built-in address of the version
// file (the tests point it at a server of their own).
inline constexpr const char* k_update_address_variable = "VELMORA_UPDATE_ADDRESS";

// An HTTP address split for the client. `ok` is false for anything but "http://host[:port]/path"
// with a host and a port from 1 to 65535 (80 when none is given); the path keeps its query.
struct t_http_address {
    bool ok = false;
    std::string host;
    uint16_t port = 80;
    std::string path = "/";
};
t_http_address parse_http_address(std::string_view address);

// The address of the version file: the environment variable when it is set, else `built_in`.
std::string version_file_address(const char* built_in);

// Major, minor, release, build.
using t_version_number = std::array<int32_t, 4>;

// Reads the four parts from the start of `text`. Each part is read the way "%d" reads it
// (blanks before it skipped, an optional sign, digits up to the first other character) from
// the start of the part to the next dot; a dot directly at the start of a part does not end
// it, so "2023..2.1.0" fails. After the fourth part the rest is ignored; with fewer parts
// the remainder after the last dot may be the last one. False unless four parts were read;
// `out` is then unspecified.
bool read_version_number(std::string_view text, t_version_number& out);

// The remote number is newer when, at the first part that differs, it is the greater.
bool is_newer_version(const t_version_number& remote, const t_version_number& own);

// "2023.2.1.1": the parts joined by dots, the form the update dialog shows.
std::string version_number_text(const t_version_number& version);

enum class t_update_outcome {
    cannot_read,  // no answer, an HTTP failure or an unusable stream
    incomplete,   // the text does not begin with four dot-separated integers
    latest,       // the remote version is not newer
    newer,        // the update dialog is shown
};

struct t_update_verdict {
    t_update_outcome outcome = t_update_outcome::cannot_read;
    t_version_number remote{};
};

// The verdict on a version file read in full (at most k_version_file_max_bytes) against the
// program's version text ("2023.2.1.0.beta" reads as 2023, 2, 1, 0). An own version that
// cannot be read counts as 0.0.0.0, so any readable remote version is newer.
t_update_verdict judge_version_file(std::string_view body, std::string_view own_version);

// "Cannot read version file!" and "Incomplete version number! Please contact us at <address>",
// English in every language.
inline constexpr const char* k_cannot_read_version_file = "Cannot read version file!";
std::string incomplete_version_message(std::string_view support_address);
