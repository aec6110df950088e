// The update check's decisions: reading version numbers, comparing them, the verdict on a
// downloaded text, the bounded read and the version file's address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "windows/dialogs/state/update_check.h"

namespace {

// One row of the verdict table: the downloaded text and what the check should conclude from it. A
// row whose outcome isn't newer leaves the shown version empty, and the test doesn't compare it.
struct t_verdict_case {
    const char* name;
    std::string body;
    t_update_outcome outcome;
    const char* shown;  // the version the dialog shows, when newer
};

class update_verdict : public testing::TestWithParam<t_verdict_case> {};

// Each body is judged against the same program version, whose text suffix drops out, leaving
// 2023.2.1.0. The rows' outcomes depend on that literal, so changing it means working through the
// table again.
TEST_P(update_verdict, against_the_program_version_2023_2_1_0_beta)
{
    const t_verdict_case& c = GetParam();
    const t_update_verdict verdict = judge_version_file(c.body, "2023.2.1.0.beta");
    EXPECT_EQ(verdict.outcome, c.outcome);
    if (c.outcome == t_update_outcome::newer) {
        EXPECT_EQ(version_number_text(verdict.remote), c.shown);
    }
}

// The first differing part decides, as a number: 2023.10.0.0 is newer because 10 exceeds 2, though
// as text "10" sorts before "2". Fewer than four readable parts gives incomplete, while text after
// the fourth is ignored. A part too large for an int is held at 2147483647, so 99999999999 stays a
// large major instead of wrapping to some smaller number. The row names become test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    all, update_verdict,
    testing::Values(
        t_verdict_case{"newer_build_with_line_end", "2023.2.1.1\n", t_update_outcome::newer, "2023.2.1.1"},
        t_verdict_case{"same_version", "2023.2.1.0", t_update_outcome::latest, ""},
        t_verdict_case{"parts_compare_as_numbers", "2023.10.0.0", t_update_outcome::newer, "2023.10.0.0"},
        t_verdict_case{"first_part_decides", "2022.99.99.99", t_update_outcome::latest, ""},
        t_verdict_case{"fifth_part_ignored", "2023.2.1.0.7", t_update_outcome::latest, ""},
        t_verdict_case{"blanks_before_parts", "2023. 2. 1. 5", t_update_outcome::newer, "2023.2.1.5"},
        t_verdict_case{"trailing_text_after_four_parts", "2023.2.1.2 released\n<b>x</b>", t_update_outcome::newer,
                       "2023.2.1.2"},
        t_verdict_case{"three_parts", "2023.2.1", t_update_outcome::incomplete, ""},
        t_verdict_case{"three_parts_and_a_dot", "2023.2.1.", t_update_outcome::incomplete, ""},
        t_verdict_case{"three_parts_and_a_blank_remainder", "2023.2.1. \n", t_update_outcome::incomplete, ""},
        t_verdict_case{"double_dot", "2023..2.1.0", t_update_outcome::incomplete, ""},
        t_verdict_case{"html_page", "<!DOCTYPE html>\n<html><body>Not here. Try 1.2.3.4</body></html>",
                       t_update_outcome::incomplete, ""},
        t_verdict_case{"empty", "", t_update_outcome::incomplete, ""},
        t_verdict_case{"older_major_with_huge_minor", "2022.99999999999.0.0", t_update_outcome::latest, ""},
        t_verdict_case{"huge_major_held_not_wrapped", "99999999999.0.0.0", t_update_outcome::newer,
                       "2147483647.0.0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(update_version_number, the_program_version_reads_as_four_parts)
{
    t_version_number own{};
    ASSERT_TRUE(read_version_number("2023.2.1.0.beta", own));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(own, (t_version_number{2023, 2, 1, 0}));
    // A sign before a part is accepted, so "-1.+2" reads as -1 and 2.
    t_version_number signed_parts{};
    ASSERT_TRUE(read_version_number("-1.+2.3.4", signed_parts));
    EXPECT_EQ(signed_parts, (t_version_number{-1, 2, 3, 4}));
}

// Equal versions are not newer, so a user who is up to date is offered nothing. In the third check
// the third part, 0 against 1, settles the matter before the 9 counts.
TEST(update_version_number, comparison_is_strictly_newer)
{
    EXPECT_FALSE(is_newer_version({2023, 2, 1, 0}, {2023, 2, 1, 0}));
    EXPECT_TRUE(is_newer_version({2023, 2, 1, 1}, {2023, 2, 1, 0}));
    EXPECT_FALSE(is_newer_version({2023, 2, 0, 9}, {2023, 2, 1, 0}));
    EXPECT_TRUE(is_newer_version({2024, 0, 0, 0}, {2023, 9, 9, 9}));
}

// One address and its expected split. When ok is false, the remaining fields are placeholders that
// the test never reads.
struct t_address_case {
    const char* name;
    const char* address;
    bool ok;
    const char* host;
    int port;
    const char* path;
};

class update_address : public testing::TestWithParam<t_address_case> {};

TEST_P(update_address, is_split_for_the_http_client)
{
    const t_address_case& c = GetParam();
    const t_http_address address = parse_http_address(c.address);
    // A wrong ok ends the case here, since the parts mean nothing if the parse went the other way.
    ASSERT_EQ(address.ok, c.ok);
    if (!c.ok)
        return;
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    EXPECT_EQ(address.path, c.path);
}

// The scheme matches in any letter case, a missing port becomes 80 and a missing path becomes "/".
// Ports 0 and 70000 fall outside 1 to 65535, and "8x" is refused whole, not read as 8.
INSTANTIATE_TEST_SUITE_P(
    all, update_address,
    testing::Values(
        t_address_case{"default_port", "http://updates.corvane.example/tolq_version.txt", true,
                       "updates.corvane.example", 80, "/tolq_version.txt"},
        t_address_case{"local_port", "http://127.0.0.1:8123/tolq_version.txt", true, "127.0.0.1", 8123,
                       "/tolq_version.txt"},
        t_address_case{"no_path", "HTTP://host.example", true, "host.example", 80, "/"},
        t_address_case{"https_is_not_spoken", "https://host.example/v.txt", false, "", 0, ""},
        t_address_case{"no_host", "http:///v.txt", false, "", 0, ""},
        t_address_case{"port_zero", "http://host:0/v.txt", false, "", 0, ""},
        t_address_case{"port_too_large", "http://host:70000/v.txt", false, "", 0, ""},
        t_address_case{"port_not_a_number", "http://host:8x/v.txt", false, "", 0, ""},
        t_address_case{"user_info", "http://user@host/v.txt", false, "", 0, ""},
        t_address_case{"not_an_address", "version file", false, "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(update_address_setting, the_environment_replaces_the_built_in_address)
{
    const char* before = std::getenv(k_update_address_variable);
    // Copied because the calls below may invalidate the pointer getenv returned; afterwards that
    // pointer serves only as a null test.
    const std::string saved = before ? before : "";
    // Cleared first, so a value set in the developer's own shell can't hide the built-in address.
    unsetenv(k_update_address_variable);
    EXPECT_EQ(version_file_address("http://built.in/v.txt"), "http://built.in/v.txt");
    setenv(k_update_address_variable, "http://127.0.0.1:9/v.txt", 1);
    EXPECT_EQ(version_file_address("http://built.in/v.txt"), "http://127.0.0.1:9/v.txt");
    // The environment belongs to the whole process, so later tests need it back as it was, with
    // unset kept distinct from set but empty. The checks above are EXPECT, not ASSERT, so a
    // failure still reaches this.
    if (before)
        setenv(k_update_address_variable, saved.c_str(), 1);
    else
        unsetenv(k_update_address_variable);
}

TEST(update_messages, incomplete_names_the_support_address)
{
    EXPECT_EQ(incomplete_version_message("support@corvane.example"),
              "Incomplete version number! Please contact us at support@corvane.example");
    // Compares the characters, where EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(k_cannot_read_version_file, "Cannot read version file!");
}

}  // namespace
