// The save question of the real program through its real dialogs: parts Open and Clear,
// project Open and the close, each started with parts in no file (a project given at start).
// Yes, then Cancel in the GTK file chooser or a file that cannot be written, ends the whole
// command: no further dialog, and the parts are still unsaved, so the close asks again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "tests/gui/process_support.h"

namespace {

namespace fs = std::filesystem;
using namespace gui_test;

enum class t_command { parts_open, parts_clear, project_open, close };

struct t_command_case {
    const char* name;
    t_command command;
    const char* question;  // the caption of its save question
    const char* next;      // the dialog the command would show next; empty: none
};

enum class t_failure { cancel_in_the_file_chooser, unwritable_file };

struct t_failure_case {
    const char* name;
    t_failure failure;
};

class save_question_process
    : public testing::TestWithParam<std::tuple<t_command_case, t_failure_case>> {
protected:
    void SetUp() override
    {
        write_later_start_settings(settings_);
        fs::create_directories(elsewhere_);
        fs::copy_file(fs::path(VELMORA_TEST_DATA_DIR) / "project_file/golden_project.xml", project_);
    }

    pid_t pid() const { return program_.pid(); }

    // Clicks (x, y) of the main window until a window titled `title` shows.
    std::string click_until(int x, int y, const std::string& title)
    {
        return click_until_titled(pid(), window_, x, y, title);
    }

    // Starts the command as the user does, up to its save question (empty when it never shows).
    std::string start_command(const t_command_case& c)
    {
        // The toolbar buttons of the maximised 1600x1000 window, in window coordinates.
        switch (c.command) {
        case t_command::parts_open:
            return click_until(280, 78, c.question);
        case t_command::parts_clear:
            return click_until(196, 78, c.question);
        case t_command::project_open: {
            const std::string selector = click_until(125, 30, "Project");
            if (selector.empty())
                return {};
            send_keys(selector, "Return");  // Load, its first choice
            const std::string dialog = wait_for_title(pid(), "Open files", 30);
            if (dialog.empty())
                return {};
            type_path_into_chooser(pid(), dialog, project_.string());
            return wait_for_title(pid(), c.question, 30);
        }
        case t_command::close:
            send_keys(window_, "alt+F4");
            return wait_for_title(pid(), c.question, 30);
        }
        return {};
    }

    // The case's own name: the last part of the parametrised test's name.
    static std::string case_name()
    {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        return name.substr(name.rfind('/') + 1);
    }

    t_program_home home_{"save_question_" + case_name()};
    const fs::path settings_ = home_.settings();
    const fs::path elsewhere_ = home_.path() / "elsewhere";
    const fs::path project_ = elsewhere_ / "project.xml";
    t_program program_;
    std::string window_;
};

}  // namespace

TEST_P(save_question_process, yes_then_a_failed_save_ends_the_command_and_keeps_the_parts_unsaved)
{
    const auto& [command, failure] = GetParam();
    const std::string name = case_name();
    program_.start(home_.path(), {std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    window_ = wait_for_title(pid(), "Velmora", 60);
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(wait_until_maximised(window_, 30));
    settled_screenshot("save_question_" + name + "_start.png");

    const std::string question = start_command(command);
    if (question.empty())
        settled_screenshot("save_question_" + name + "_no_question.png");
    ASSERT_FALSE(question.empty()) << "the save question";
    screenshot_when_painted(question, "save_question_" + name + "_question.png");
    send_keys(question, "alt+y");
    const std::string chooser = wait_for_title(pid(), "Save parts", 30);
    ASSERT_FALSE(chooser.empty()) << "the parts save dialog";
    if (failure.failure == t_failure::cancel_in_the_file_chooser) {
        send_keys(chooser, "Escape");
    } else {
        // A folder that takes no new file, whoever runs the test.
        type_path_into_chooser(pid(), chooser, "/proc/velmora_parts.xml");
        const std::string error = wait_for_title(pid(), "Error", 30);
        ASSERT_FALSE(error.empty()) << "the failed save is reported";
        screenshot_when_painted(error, "save_question_" + name + "_error.png");
        send_keys(error, "Return");
        ASSERT_TRUE(wait_for_window_gone(pid(), error, 30));
    }
    ASSERT_TRUE(wait_for_window_gone(pid(), chooser, 30));

    // The command has ended: the next dialog it would show never comes, and the close finds
    // the parts still unsaved and asks about them. A command that went on shows its next
    // dialog at once (where it is not up yet, the close's keys go to it and end it, and the
    // close asks nothing); a Clear that went on leaves nothing to ask about.
    ASSERT_TRUE(program_.running()) << "the close stopped at the failed save";
    if (*command.next) {
        ASSERT_TRUE(windows_named(pid(), command.next).empty()) << "the command went on to " << command.next;
    }
    send_keys(window_, "alt+F4");
    std::string shown;
    poll_until(
        [&] {
            shown = wait_for_title(pid(), "Info", 0);
            return !shown.empty() || !program_.running();
        },
        30);
    settled_screenshot("save_question_" + name + "_after.png");
    ASSERT_FALSE(shown.empty()) << "the close asked nothing: the command went on, or gave the parts up";
    send_keys(shown, "alt+n");
    EXPECT_EQ(program_.wait_for_exit(60), 0);
}

INSTANTIATE_TEST_SUITE_P(
    commands, save_question_process,
    testing::Combine(testing::Values(t_command_case{"parts_open", t_command::parts_open, "Info", "Load parts"},
                                     t_command_case{"parts_clear", t_command::parts_clear, "Info", ""},
                                     t_command_case{"project_open", t_command::project_open, "Confirmation",
                                                    "Options"},
                                     t_command_case{"close", t_command::close, "Info", ""}),
                     testing::Values(t_failure_case{"cancel_in_the_file_chooser", t_failure::cancel_in_the_file_chooser},
                                     t_failure_case{"unwritable_file", t_failure::unwritable_file})),
    [](const testing::TestParamInfo<std::tuple<t_command_case, t_failure_case>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });
