#pragma once
// The save question that the commands replacing or dropping the parts grid ask while it holds
// unsaved parts (parts Open and Clear, project Open, the close of the main window), without
// the toolkit: which question each asks and whether the command may go on after the answer.
#include <functional>

enum class t_unsaved_parts_command { parts_open, parts_clear, project_open, close };

// The buttons of the question: Yes, No and Cancel.
enum class t_save_answer { yes, no, cancel };

// How the save that Yes asks for ended: written, the file dialog (or its replace question)
// cancelled, or the write failed (the save has reported that itself).
enum class t_parts_save_outcome { saved, cancelled, failed };

// The question's text and caption (UTF-8 catalogue slots, or a fixed caption).
struct t_save_question {
    const char* text;
    const char* caption;
};

t_save_question save_question_of(t_unsaved_parts_command command);

// Settles unsaved parts before `command` replaces or drops them: `ask` is called only when
// `unsaved`, `save` only on Yes. True when the command may go on: nothing was unsaved, the
// answer was No, or the parts are in their file now. Cancel at any step (the question, the
// save's file dialog) and a failed write end the command, so parts the user chose to keep are
// never replaced unsaved.
bool unsaved_parts_settled(bool unsaved, const std::function<t_save_answer()>& ask,
                           const std::function<t_parts_save_outcome()>& save);
