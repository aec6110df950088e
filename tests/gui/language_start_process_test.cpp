// The real windowed program started with a language named in "interface.xml": the texts of that
// language are in force from the first window on, a run of the sample project shows them in the
// main window (screenshots, looked at for missing glyphs and clipped captions), and the name is
// stored again at exit. Hindi, which no language list offers, is reached this way only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/gui/process_support.h"

namespace {

namespace fs = std::filesystem;
using namespace gui_test;

const std::string k_progress_title = "Optimizing ... please wait.";

struct t_language_start_case {
    const char* name;
    std::string stored_language;  // the "language" element of "interface.xml"
    std::string info_caption;     // the caption of the close question in the language shown
    bool run_the_sample;          // run and take a screenshot of the main window
};

void PrintTo(const t_language_start_case& c, std::ostream* out) { *out << c.name; }

class t_language_start_process : public testing::TestWithParam<t_language_start_case> {
protected:
    void SetUp() override { fs::create_directories(settings_); }

    t_program_home home_{"language_start_" + std::string(GetParam().name)};
    const fs::path settings_ = home_.settings();
    t_program program_;
};

}  // namespace

TEST_P(t_language_start_process, the_stored_language_is_shown_from_the_start_and_stored_again)
{
    const t_language_start_case& c = GetParam();
    std::ofstream(settings_ / "interface.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>" << c.stored_language
        << "</language></interface_settings><interface_layout><two_panels>0</two_panels></interface_layout>"
           "<first_start>0</first_start></data>\n";
    program_.start(home_.path(), {std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    const pid_t pid = program_.pid();
    const std::string window = wait_for_title_of(pid, "Velmora", 60);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";

    if (c.run_the_sample) {
        ASSERT_TRUE(start_run_and_wait_for_its_end(pid, window, k_progress_title, std::string("language_") + c.name))
            << "Start ran the sample and the run ended";
        // A run that leaves pieces unplaced reports it in a box with the Info caption.
        if (const std::string report = wait_for_title_of(pid, c.info_caption, 3); !report.empty()) {
            settled_screenshot(std::string("language_") + c.name + "_run_report.png");
            send_keys(report, "Return");
            ASSERT_TRUE(wait_for_title_of_gone(pid, c.info_caption, 30));
        }
        // The result sheet is drawn on the next paint after the run's end; the picture only
        // waits for it, nothing asserted depends on it.
        run_command("xdotool windowactivate --sync " + window);
        settled_screenshot(std::string("language_") + c.name + "_main_window.png");
    }

    // The sample's parts are unsaved: the close asks, in a box whose caption is the language's.
    send_keys(window, "alt+F4");
    const std::string question = wait_for_title_of(pid, c.info_caption, 30);
    ASSERT_FALSE(question.empty()) << "no close question captioned \"" << c.info_caption << "\"";
    settled_screenshot(std::string("language_") + c.name + "_close_question.png");
    send_keys(question, "alt+n");
    ASSERT_EQ(program_.wait_for_exit(60), 0);

    const std::string stored = bytes_of(settings_ / "interface.xml");
    EXPECT_NE(stored.find("<language>" + c.stored_language + "</language>"), std::string::npos) << stored;
}

INSTANTIATE_TEST_SUITE_P(
    languages, t_language_start_process,
    testing::Values(t_language_start_case{"German", "German", "Hinweis", true},
                    t_language_start_case{"Greek", "Greek", "Πληροφορίες", true},
                    t_language_start_case{"Hindi", "Hindi", "जानकारी", true},
                    // The name is compared whole and in its letter case: anything else is English.
                    t_language_start_case{"Hindi_in_lower_case", "hindi", "Info", false}),
    [](const testing::TestParamInfo<t_language_start_case>& info) { return std::string(info.param.name); });
