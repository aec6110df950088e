// The save question of the commands that replace or drop unsaved parts: every command stops
// at a Cancel of any step and at a failed save, and goes on only with the parts saved or
// given up by No.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ui_texts/language.h"
#include "windows/main/state/unsaved_parts.h"

namespace {

struct t_command_case {
    const char* name;
    t_unsaved_parts_command command;
    const char* text;
    const char* caption;
};

struct t_answer_case {
    const char* name;
    t_save_answer answer;
    t_parts_save_outcome save;  // what the save does when it runs
    bool saves;                 // the save runs
    bool goes_on;               // the command may replace the parts
};

class unsaved_parts : public testing::TestWithParam<std::tuple<t_command_case, t_answer_case>> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

// The command as its window runs it: it replaces the parts only when the question lets it.
struct t_command_run {
    int asked = 0;
    int saved = 0;
    std::string question;
    std::string caption;
    std::string parts = "unsaved";
};

t_command_run run_command(t_unsaved_parts_command command, bool unsaved, t_save_answer answer,
                          t_parts_save_outcome save)
{
    t_command_run run;
    const t_save_question question = save_question_of(command);
    const bool goes_on = unsaved_parts_settled(
        unsaved,
        [&] {
            ++run.asked;
            run.question = question.text;
            run.caption = question.caption;
            return answer;
        },
        [&] {
            ++run.saved;
            return save;
        });
    if (goes_on)
        run.parts = "replaced";
    return run;
}

}  // namespace

TEST_P(unsaved_parts, a_command_goes_on_only_with_the_parts_saved_or_given_up)
{
    const auto& [command, answer] = GetParam();
    const t_command_run run = run_command(command.command, true, answer.answer, answer.save);
    EXPECT_EQ(run.asked, 1);
    EXPECT_EQ(run.question, command.text);
    EXPECT_EQ(run.caption, command.caption);
    EXPECT_EQ(run.saved, answer.saves ? 1 : 0);
    EXPECT_EQ(run.parts, answer.goes_on ? "replaced" : "unsaved");
}

TEST_P(unsaved_parts, saved_parts_are_replaced_without_a_question)
{
    const auto& [command, answer] = GetParam();
    const t_command_run run = run_command(command.command, false, answer.answer, answer.save);
    EXPECT_EQ(run.asked, 0);
    EXPECT_EQ(run.saved, 0);
    EXPECT_EQ(run.parts, "replaced");
}

INSTANTIATE_TEST_SUITE_P(
    commands, unsaved_parts,
    testing::Combine(
        testing::Values(
            t_command_case{"parts_open", t_unsaved_parts_command::parts_open, "Do you want to save the parts?", "Info"},
            t_command_case{"parts_clear", t_unsaved_parts_command::parts_clear, "Do you want to save the parts?",
                           "Info"},
            t_command_case{"project_open", t_unsaved_parts_command::project_open,
                           "The parts have been changed. Do you want to save them?", "Confirmation"},
            t_command_case{"close", t_unsaved_parts_command::close, "Do you want to save the parts?", "Info"}),
        testing::Values(
            t_answer_case{"yes_saved", t_save_answer::yes, t_parts_save_outcome::saved, true, true},
            t_answer_case{"yes_then_cancel", t_save_answer::yes, t_parts_save_outcome::cancelled, true, false},
            t_answer_case{"yes_write_fails", t_save_answer::yes, t_parts_save_outcome::failed, true, false},
            t_answer_case{"no", t_save_answer::no, t_parts_save_outcome::saved, false, true},
            t_answer_case{"cancel", t_save_answer::cancel, t_parts_save_outcome::saved, false, false})),
    [](const testing::TestParamInfo<std::tuple<t_command_case, t_answer_case>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });
