#pragma once
// The main window in-process over temporary product folders, for the tests of its commands and
// its close: the sample project in the manager, the stock file and backup folder in a fresh
// folder, message boxes checked and answered through the toolkit's dialog test hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "project/program_paths.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "settings/app_state.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"

namespace main_window_test {

namespace fs = std::filesystem;

using gui_test::bytes_of;

// A message box with this text (or, with `text_prefix`, a text that begins so) and caption,
// answered with `answer`.
class expect_box : public wxExpectModalBase<wxMessageDialog, expect_box> {
public:
    expect_box(int answer, std::string text, std::string caption, bool text_prefix = false)
        : answer_(answer), text_(std::move(text)), caption_(std::move(caption)), text_prefix_(text_prefix)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const std::string shown = dialog->GetMessage().utf8_string();
        EXPECT_EQ(text_prefix_ ? shown.substr(0, text_.size()) : shown, text_) << shown;
        EXPECT_EQ(dialog->GetTitle().utf8_string(), caption_);
        return answer_;
    }

private:
    int answer_;
    std::string text_;
    std::string caption_;
    bool text_prefix_;
};

inline expect_box parts_question(int answer)
{
    return expect_box(answer, "Do you want to save the parts?", "Info");
}

inline expect_box cannot_save(const fs::path& path)
{
    return expect_box(wxID_OK, "Cannot save the file: " + path.string(), "Error");
}

class window_fixture : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        build_sample_project(*g_optimization_manager);
        folder_ = fs::temp_directory_path() /
                  ("velmora_window_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "backup");
        g_stock_file_path = (folder_ / "stock.xml").string();
        g_backup_dir = (folder_ / "backup").string() + "/";
        g_current_file_path.clear();
        window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(900, 600));
        alive_ = window_;
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        if (alive_)
            alive_->Destroy();
        settle();
        tear_down_records();
        g_stock_file_path.clear();
        g_backup_dir.clear();
        g_current_file_path.clear();
        fs::remove_all(folder_);
    }

    // Closes as the close box would and lets the toolkit delete the window.
    void close()
    {
        window_->Close();
        settle();
    }

    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "backup"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    t_app_state state_;
    fs::path folder_;
    t_main_tolq_window* window_ = nullptr;
    wxWeakRef<t_main_tolq_window> alive_;
};

}  // namespace main_window_test
