/*
 * Picks the question a command asks about unsaved parts, and turns the answer and the outcome of a
 * save into whether the command may go on.
 */
#include "windows/main/state/unsaved_parts.h"

#include "ui_texts/ui_texts.h"

t_save_question save_question_of(t_unsaved_parts_command command)
{
    if (command == t_unsaved_parts_command::project_open)
        return {txt_parts_changed_save_them, "Confirmation"};
    return {txt_save_the_parts_question, txt_info};
}

bool unsaved_parts_settled(bool unsaved, const std::function<t_save_answer()>& ask,
                           const std::function<t_parts_save_outcome()>& save)
{
    if (!unsaved)
        return true;
    switch (ask()) {
    case t_save_answer::no:
        return true;
    case t_save_answer::yes:
        return save() == t_parts_save_outcome::saved;
    case t_save_answer::cancel:
        // Cancel falls out to the false below, like a save that did not end as `saved`.
        break;
    }
    return false;
}
