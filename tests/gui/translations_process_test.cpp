// The real program in languages of the first tables, one for each script and the one with the
// longest captions: started with the language in its interface settings and the sample project,
// a run of the sample, and screenshots of the main window before and after (to be looked at:
// every script drawn, no caption cut that English does not cut). And the installed fonts hold a
// glyph for every character of the tables from Afrikaans to Estonian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/gui/process_support.h"
#include "tests/ui_texts/slot_table.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace gui_test;

// The code points of a UTF-8 text (the tables are checked to be well-formed elsewhere).
std::u32string code_points(std::string_view text)
{
    std::u32string decoded;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        decoded.push_back(c);
        i += length;
    }
    return decoded;
}

struct t_language_case {
    const char* language;  // as the interface settings store it
};

void PrintTo(const t_language_case& c, std::ostream* out) { *out << c.language; }

std::string file_name(std::string_view language)
{
    std::string name;
    for (char c : language)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return name;
}

class velmora_language_process : public testing::TestWithParam<t_language_case> {
protected:
    void SetUp() override { fs::create_directories(settings_); }

    void write_interface_file(const std::string& language)
    {
        std::ofstream(settings_ / "interface.xml", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>" << language
            << "</language></interface_settings><first_start>0</first_start></data>\n";
    }

    // The program's visible windows other than `main`: its dialogs and boxes (their titles are
    // in the language under test).
    std::vector<std::string> other_windows(const std::string& main) const
    {
        std::vector<std::string> others = windows_of(program_.pid());
        others.erase(std::remove(others.begin(), others.end(), main), others.end());
        return others;
    }

    // A window other than `main` and not titled `except`, polled for up to `seconds`.
    std::string wait_for_box(const std::string& main, const std::string& except, double seconds) const
    {
        std::string found;
        poll_until(
            [&] {
                for (const std::string& id : other_windows(main))
                    if (window_title(id) != except) {
                        found = id;
                        return true;
                    }
                return false;
            },
            seconds);
        return found;
    }

    // The main window, titled "Velmora" in every language, once shown and maximised.
    std::string wait_for_main_window() const
    {
        std::string found;
        poll_until(
            [&] {
                const std::vector<std::string> windows = windows_named(program_.pid(), "Velmora");
                found = windows.empty() ? std::string() : windows.front();
                return !found.empty() && wait_until_maximised(found, 0);
            },
            60);
        return found;
    }

    // Alt+F4, then No to every question the close asks; the exit status, -1 when still running.
    int close(const std::string& main)
    {
        send_keys(main, "alt+F4");
        // Each time whichever comes first, the end or a new question (not the one just answered,
        // which may stand a moment longer): a program built with the sanitizers takes seconds to
        // end on its own.
        std::string answered;
        for (int question = 0; question < 3; ++question) {
            int status = -1;
            std::string box;
            poll_until(
                [&] {
                    status = program_.wait_for_exit(0);
                    if (status == -1) {
                        box = wait_for_box(main, {}, 0);
                        if (box == answered)
                            box.clear();
                    }
                    return status != -1 || !box.empty();
                },
                60);
            if (status != -1)
                return status;
            if (!box.empty()) {
                send_keys(box, "alt+n");
                answered = box;
            }
        }
        return program_.wait_for_exit(60);
    }

    t_program_home home_{"language_" + file_name(GetParam().language)};
    const fs::path settings_ = home_.settings();
    t_program program_;
};

TEST_P(velmora_language_process, shows_the_main_window_and_a_run_of_the_sample_in_the_language)
{
    const std::string language = GetParam().language;
    const std::string stem = "language_" + file_name(language);
    write_interface_file(language);
    program_.start(home_.path(), {std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    const std::string main = wait_for_main_window();
    ASSERT_FALSE(main.empty()) << "no maximised main window";
    settled_screenshot(stem + "_start.png");

    // The title of the progress dialog.
    apply_language(language.c_str());
    const std::string progress_title(ui_text_utf8(txt_optimizing_please_wait));
    apply_language("English");
    ASSERT_TRUE(start_run_and_wait_for_its_end(program_.pid(), main, progress_title, stem))
        << "Start ran the sample and the run ended";
    // A run that leaves pieces unplaced says so in a box, which comes at once after the run.
    if (const std::string report = wait_for_box(main, progress_title, 3); !report.empty()) {
        settled_screenshot(stem + "_run_report.png");
        send_keys(report, "Return");
        ASSERT_TRUE(wait_for_window_gone(program_.pid(), report, 30))
            << "the box \"" << window_title(report) << "\" stays: "
            << command_output("xdotool getwindowgeometry " + report + " 2>&1");
    }
    settled_screenshot(stem + "_results.png");
    EXPECT_EQ(close(main), 0);
    // The language stays chosen for the next start.
    EXPECT_NE(bytes_of(settings_ / "interface.xml").find("<language>" + language + "</language>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    translations_1, velmora_language_process,
    testing::Values(t_language_case{"Arabic"}, t_language_case{"Bulgarian"}, t_language_case{"Chinese (Simplified)"},
                    t_language_case{"Czech"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return file_name(info.param.language); });

INSTANTIATE_TEST_SUITE_P(
    translations_3, velmora_language_process,
    testing::Values(t_language_case{"Korean"}, t_language_case{"Polish"}, t_language_case{"Russian"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return file_name(info.param.language); });

// Thai (a script of stacked marks without word spaces), Ukrainian (Cyrillic) and Vietnamese (Latin
// with two marks on one letter).
INSTANTIATE_TEST_SUITE_P(
    translations_4, velmora_language_process,
    testing::Values(t_language_case{"Thai"}, t_language_case{"Ukrainian"}, t_language_case{"Vietnamese"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return file_name(info.param.language); });

// Every character of these tables has a glyph in at least one installed font, so the toolkit
// never draws a box for it. Invisible format characters (the zero-width space) need none.
TEST(translation_fonts, cover_every_character_of_the_tables)
{
    std::vector<std::pair<char32_t, char32_t>> covered;
    for (const std::string& line : lines_of(command_output("fc-list --format '%{charset}\\n' 2>/dev/null"))) {
        std::istringstream ranges(line);
        for (std::string range; ranges >> range;) {
            const std::size_t dash = range.find('-');
            const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dash), nullptr, 16));
            const auto last =
                dash == std::string::npos ? first : static_cast<char32_t>(std::stoul(range.substr(dash + 1), nullptr, 16));
            covered.emplace_back(first, last);
        }
    }
    ASSERT_FALSE(covered.empty()) << "fc-list lists no font";
    const auto has_glyph = [&](char32_t c) {
        return std::any_of(covered.begin(), covered.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
    };
    // Every name the language selection knows, Hindi included.
    for (const t_language_entry& entry : g_language_loaders) {
        const std::string language(entry.name);
        apply_language(language.c_str());
        std::set<char32_t> missing;
        for (const t_slot_row& row : k_slot_rows)
            for (char32_t c : code_points(slot_text(row)))
                if (c != 0x200B && !has_glyph(c))
                    missing.insert(c);
        for (char32_t c : missing)
            ADD_FAILURE() << language << ": no installed font has U+" << std::hex << static_cast<unsigned>(c);
    }
    apply_language("English");
}

}  // namespace
