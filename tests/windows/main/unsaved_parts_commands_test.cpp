// The commands that replace or drop unsaved parts (parts Open and Clear, project Open, the
// close) in-process: a Cancel on their save question, a Cancel in the save's file dialog and a
// save that cannot be written each end the whole command, with the parts as they were and no
// further dialog (the hook fails the test on any dialog not listed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/windows/main/main_window_fixture.h"

using namespace main_window_test;

namespace {

struct t_unsaved_command_case {
    const char* name;
    t_unsaved_parts_command command;
    const char* question;
    const char* caption;
};

// The step at which the run is broken off. The last two answer the question with Yes and differ in
// how the save then ends, so both must have the same effect as a Cancel.
enum class t_step { cancel_question, yes_then_cancel_dialog, yes_write_fails };

struct t_step_case {
    const char* name;
    t_step step;
};

class unsaved_parts_commands : public window_fixture,
                               public testing::WithParamInterface<std::tuple<t_unsaved_command_case, t_step_case>> {
protected:
    // Maps the case to the window call that starts the command, then lets the window settle, so
    // that the checks after it see the final state.
    void run(t_unsaved_parts_command command)
    {
        switch (command) {
        case t_unsaved_parts_command::parts_open:
            window_->open_parts();
            break;
        case t_unsaved_parts_command::parts_clear:
            window_->clear_parts();
            break;
        case t_unsaved_parts_command::project_open:
            window_->load_project_dialog();
            break;
        case t_unsaved_parts_command::close:
            close();
            break;
        }
        settle();
    }

    const fs::path golden_ = fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "golden_project.xml";
};

}  // namespace

TEST_P(unsaved_parts_commands, a_cancelled_or_failed_step_ends_the_command_with_the_parts_kept)
{
    const auto& [command, step] = GetParam();
    // Only the flag is set and the cells stay as the fixture filled them. Without it the parts
    // would count as saved and the command would go on without a question.
    window_->parts_grid->modified = true;
    const int parts_before = g_optimization_manager->parts.count();
    const fs::path unwritable = folder_ / "gone" / "parts.xml";

    // The dialogs in the order the command must show them, and none after.
    std::vector<std::unique_ptr<wxModalExpectation>> dialogs;
    // Opening a project picks its file before the save question comes up, so this case has one
    // dialog more in front. With a failed write it reaches four: project file, question, save
    // dialog, error box.
    if (command.command == t_unsaved_parts_command::project_open)
        dialogs.push_back(std::make_unique<t_expect_dialog<wxFileDialog>>(choose_file(golden_.string())));
    dialogs.push_back(std::make_unique<expect_box>(step.step == t_step::cancel_question ? wxID_CANCEL : wxID_YES,
                                                   command.question, command.caption));
    // No current parts file is set here, so a Yes leads to the save's file dialog instead of a
    // direct write.
    if (step.step == t_step::yes_then_cancel_dialog)
        dialogs.push_back(std::make_unique<t_expect_dialog<wxFileDialog>>([](wxFileDialog*) { return wxID_CANCEL; }));
    if (step.step == t_step::yes_write_fails) {
        dialogs.push_back(
            std::make_unique<t_expect_dialog<wxFileDialog>>(choose_file_in_vanishing_folder(unwritable)));
        dialogs.push_back(std::make_unique<expect_box>(cannot_save(unwritable)));
    }
    {
        // The hook is built by hand because the number of dialogs varies by case. It keeps
        // pointers to the expectations, so `dialogs` must outlive it, and the block ends its hold
        // on modal dialogs before the checks below.
        wxTestingModalHook hook(__FILE__, __LINE__, "unsaved parts command");
        for (const auto& dialog : dialogs)
            hook.AddExpectation(*dialog);
        run(command.command);
        // Catches the opposite error to an unlisted dialog: a command that stopped too early and
        // left a listed one unshown.
        hook.CheckUnmetExpectations();
    }

    // Stops the test here on failure, since the next lines use the window.
    ASSERT_TRUE(alive_) << "the window stays";
    EXPECT_TRUE(window_->parts_grid->modified) << "the parts are still unsaved";
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120") << "the parts stay in the grid";
    EXPECT_EQ(g_optimization_manager->parts.count(), parts_before);
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_TRUE(fs::is_empty(folder_ / "backup")) << "a close that stops saves no stock";
}

// Four commands times three steps give twelve tests.
INSTANTIATE_TEST_SUITE_P(
    commands, unsaved_parts_commands,
    testing::Combine(
        testing::Values(
            t_unsaved_command_case{"parts_open", t_unsaved_parts_command::parts_open, "Do you want to save the parts?", "Info"},
            t_unsaved_command_case{"parts_clear", t_unsaved_parts_command::parts_clear, "Do you want to save the parts?",
                           "Info"},
            t_unsaved_command_case{"project_open", t_unsaved_parts_command::project_open,
                           "The parts have been changed. Do you want to save them?", "Confirmation"},
            t_unsaved_command_case{"close", t_unsaved_parts_command::close, "Do you want to save the parts?", "Info"}),
        testing::Values(t_step_case{"cancel_on_the_question", t_step::cancel_question},
                        t_step_case{"yes_then_cancel_in_the_file_dialog", t_step::yes_then_cancel_dialog},
                        t_step_case{"yes_then_a_failed_write", t_step::yes_write_fails})),
    [](const testing::TestParamInfo<std::tuple<t_unsaved_command_case, t_step_case>>& info) {
        // Joins both names, as in "close_cancel_on_the_question". GoogleTest needs each name to be
        // unique and made of letters, digits and underscores.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });
