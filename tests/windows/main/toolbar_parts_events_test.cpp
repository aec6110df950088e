// The parts saves the close and the project load rely on: the name proposed, the extension a
// chosen name gets, the format it selects, a refused extension, a cancelled dialog and a
// failed write.
#include <gtest/gtest.h>

#include <regex>

#include "tests/windows/main/main_window_fixture.h"

using namespace main_window_test;

namespace {

// The parts save dialog: checks the proposed name, then answers with `path` (empty: Cancel); a
// folder of `path` that does not exist is there while the dialog takes the path and gone after.
class expect_save_dialog : public wxExpectModalBase<wxFileDialog, expect_save_dialog> {
public:
    explicit expect_save_dialog(std::string path) : path_(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        const std::string proposed = dialog->GetFilename().utf8_string();
        EXPECT_TRUE(std::regex_match(proposed, std::regex(R"(PIECES_\d{4}(_\d\d){5})"))) << proposed;
        if (path_.empty())
            return wxID_CANCEL;
        if (!std::filesystem::exists(std::filesystem::path(path_).parent_path()))
            return gui_test::answer_file_dialog_in_vanishing_folder(dialog, path_);
        return gui_test::answer_file_dialog(dialog, path_);
    }

private:
    std::string path_;
};

struct t_save_case {
    const char* name;
    const char* chosen;   // in the test folder
    const char* written;  // the file written there; for a refusal the path the message names
    const char* content;  // a piece of the written text
    const char* absent;   // a piece it must not hold
    bool refused;         // "Cannot save the file: <path>" shown, parts stay unsaved
    bool becomes_current; // the path is the current parts file afterwards
};

class parts_save : public window_fixture, public testing::WithParamInterface<t_save_case> {};
class parts_save_commands : public window_fixture {};

}  // namespace

TEST_P(parts_save, writes_the_format_of_the_extension)
{
    const t_save_case& c = GetParam();
    window_->parts_grid->modified = true;
    const fs::path chosen = folder_ / c.chosen;
    const fs::path written = folder_ / c.written;
    t_parts_save_outcome saved = t_parts_save_outcome::cancelled;
    if (c.refused) {
        wxTEST_DIALOG(saved = window_->save_parts(), expect_save_dialog(chosen.string()), cannot_save(written));
    } else {
        wxTEST_DIALOG(saved = window_->save_parts(), expect_save_dialog(chosen.string()));
    }
    EXPECT_EQ(saved, c.refused ? t_parts_save_outcome::failed : t_parts_save_outcome::saved);
    EXPECT_EQ(window_->parts_grid->modified, c.refused);
    EXPECT_EQ(g_current_file_path, c.becomes_current ? written.string() : "");
    EXPECT_EQ(window_->parts_file_label->GetLabel().utf8_string(), g_current_file_path);
    if (c.refused) {
        EXPECT_FALSE(fs::exists(written));
        return;
    }
    const std::string text = bytes_of(written);
    EXPECT_NE(text.find(c.content), std::string::npos) << text;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    EXPECT_EQ(window_->parts_caption->GetToolTipText().utf8_string(), written.string());
}

INSTANTIATE_TEST_SUITE_P(
    cases, parts_save,
    testing::Values(t_save_case{"no_extension_gets_xml", "mine", "mine.xml", "<parts>", ";", false, true},
                    t_save_case{"csv_writes_text", "mine.csv", "mine.csv", "120;", "<parts>", false, true},
                    t_save_case{"capital_xml", "mine.XML", "mine.XML", "<parts>", ";", false, true},
                    t_save_case{"txt_is_refused_before_it_becomes_current", "mine.txt", "mine.txt", "", "", true,
                                false},
                    t_save_case{"a_missing_folder_fails_the_write", "gone/mine.xml", "gone/mine.xml", "", "", true,
                                true}),
    [](const testing::TestParamInfo<t_save_case>& info) { return info.param.name; });

TEST_F(parts_save_commands, a_cancelled_parts_dialog_saves_nothing)
{
    window_->parts_grid->modified = true;
    t_parts_save_outcome saved = t_parts_save_outcome::saved;
    wxTEST_DIALOG(saved = window_->save_parts(), expect_save_dialog(""));
    EXPECT_EQ(saved, t_parts_save_outcome::cancelled);
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_TRUE(g_current_file_path.empty());
    EXPECT_TRUE(fs::is_empty(folder_ / "backup"));
}

// GTK asked about replacing "parts" as typed; "parts.xml" is asked about before it is replaced.
TEST_F(parts_save_commands, a_name_that_gets_xml_beside_an_existing_file_is_asked_about_first)
{
    window_->parts_grid->modified = true;
    const fs::path existing = folder_ / "parts.xml";
    std::ofstream(existing) << "precious";
    const std::string question = "File '" + existing.string() + "' already exists, do you really want to overwrite it?";
    t_parts_save_outcome saved = t_parts_save_outcome::saved;
    wxTEST_DIALOG(saved = window_->save_parts(), expect_save_dialog((folder_ / "parts").string()),
                  expect_box(wxID_NO, question, "Confirm"));
    EXPECT_EQ(saved, t_parts_save_outcome::cancelled);
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_TRUE(g_current_file_path.empty());
    EXPECT_EQ(bytes_of(existing), "precious");

    wxTEST_DIALOG(saved = window_->save_parts(), expect_save_dialog((folder_ / "parts").string()),
                  expect_box(wxID_YES, question, "Confirm"));
    EXPECT_EQ(saved, t_parts_save_outcome::saved);
    EXPECT_FALSE(window_->parts_grid->modified);
    EXPECT_EQ(g_current_file_path, existing.string());
    EXPECT_NE(bytes_of(existing).find("<parts>"), std::string::npos);
}

TEST_F(parts_save_commands, the_current_parts_file_is_written_without_a_dialog)
{
    window_->parts_grid->modified = true;
    g_current_file_path = (folder_ / "current.CSV").string();
    EXPECT_EQ(window_->save_parts(), t_parts_save_outcome::saved);  // a dialog would fail the test
    EXPECT_FALSE(window_->parts_grid->modified);
    EXPECT_NE(bytes_of(g_current_file_path).find("120;"), std::string::npos);

    // A current name of another kind (only an older program could have left one) writes nothing.
    window_->parts_grid->modified = true;
    g_current_file_path = (folder_ / "current.txt").string();
    EXPECT_FALSE(window_->save_parts_file());
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_FALSE(fs::exists(g_current_file_path));
}
