// The Project command on the real main window: the selector, the sections dialog, Load,
// Save, Save everything and the comment. The toolkit's dialog test hooks stand in for the
// user: each expectation looks at the dialog it gets and answers it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <pugixml.hpp>

#include "core/value_bounds.h"
#include "project/program_paths.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "settings/app_state.h"
#include "settings/project_info.h"
#include "project/project_file.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_window_watch.h"
#include "tests/support/project_records.h"
#include "tests/support/save_siblings.h"
#include "tests/support/small_disk.h"
#include "tests/project/project_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/dialogs/project_selector_window.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"

namespace {

namespace fs = std::filesystem;
using main_window_test::t_expect_dialog;
using main_window_test::choose_file;
using main_window_test::choose_file_in_vanishing_folder;
using main_window_test::settle;

using t_expect_sections = t_expect_dialog<t_project_save_load_options_window>;
using t_expect_selector = t_expect_dialog<t_project_selector_window>;

// A message box, its text and caption kept for the test, answered with `answer`.
struct t_seen_message {
    // Both fields are overwritten by each message box that the same object is handed to, so a test
    // with two boxes sees the later one's text.
    wxString text;
    wxString caption;
};

// The lambda runs only when the box opens, after this function has returned. It therefore holds
// `answer` by copy and `seen` by reference, and `seen` must outlive the wxTEST_DIALOG call. The
// returned answer becomes the result of the modal box, so wxID_NO here acts as a click on No.
t_expect_dialog<wxMessageDialog> expect_message(t_seen_message& seen, int answer)
{
    return t_expect_dialog<wxMessageDialog>([&seen, answer](wxMessageDialog* dialog) {
        seen.text = dialog->GetMessage();
        seen.caption = dialog->GetTitle();
        return answer;
    });
}

// Stands in for the window's project_clock, so that a suggested file name can be compared exactly:
// this time gives the stamp 2024_03_05_14_07_09.
std::tm fixed_clock()
{
    // Zeroed first, because strptime may leave fields its format does not mention, such as
    // tm_isdst, as they were.
    std::tm time{};
    strptime("2024-03-05 14:07:09", "%Y-%m-%d %H:%M:%S", &time);
    return time;
}

// Binary mode keeps every byte, so comparisons before and after a save are exact. A file that
// cannot be opened reads as an empty string, which fails a comparison with known contents instead
// of throwing.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The defaulted comparison lets EXPECT_EQ compare a whole std::array of boxes at once, enabled
// state and tick together.
struct t_box_view {
    bool enabled;
    bool checked;
    friend bool operator==(const t_box_view&, const t_box_view&) = default;
};

// The order is fixed: parts, stock, parameters, results. Tests write their expected arrays in it,
// and boxes[3] is the results box.
std::array<t_box_view, 4> boxes_of(const t_project_save_load_options_window* dialog)
{
    std::array<t_box_view, 4> boxes;
    const wxCheckBox* checks[] = {dialog->parts_check, dialog->stock_check, dialog->parameters_check,
                                  dialog->results_check};
    for (std::size_t i = 0; i < 4; ++i)
        boxes[i] = t_box_view{checks[i]->IsEnabled(), checks[i]->GetValue()};
    return boxes;
}

// A click on a check box as the toolkit reports it.
void toggle_check(wxCheckBox* check)
{
    // SetValue changes the box without sending wxEVT_CHECKBOX, so the event is built by hand
    // below. The value changes first, so that a handler reading the box sees the new state, as it
    // would after a real click.
    check->SetValue(!check->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    // The event carries the new state too, since wxCommandEvent::IsChecked reads this integer and
    // not the box.
    event.SetInt(check->GetValue() ? 1 : 0);
    check->ProcessWindowEvent(event);
}

// The first value is enabled, the second is checked. k_locked is a section that is taken and
// cannot be unticked; k_clear is one the user may tick but has not.
constexpr t_box_view k_on{true, true};
constexpr t_box_view k_off{false, false};
constexpr t_box_view k_locked{false, true};
constexpr t_box_view k_clear{true, false};

// Gives each test a real main window over the sample project, with the program's global pointers
// and paths aimed at members and a private folder. SetUp fills the globals before it creates the
// window, and TearDown removes the window before it clears them, so the window does not meet a
// half-built state.
class project_commands : public testing::Test {
protected:
    // Leaves the sample's parts marked as modified. A test that loads a project must clear
    // parts_grid->modified first or expect the question about saving the parts.
    void SetUp() override
    {
        set_language("English");
        create_start_up_layout(state_);
        // The global points at a member of the fixture, as g_project_info does below. Both are set
        // back to null in TearDown, because the fixture object is gone before the next test
        // starts.
        g_app_state = &state_;
        info_ = init_project_info();
        info_.version = t_wide_string::from_utf8("2023.2.1.0.beta");
        g_project_info = &info_;
        g_optimization_manager = std::make_unique<t_optimization_manager>();
        build_sample_project(*g_optimization_manager);
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so the folder is removed and made anew for each of them.
        folder_ = fs::temp_directory_path() / ("velmora_project_commands_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "backup");
        // Only the paths are set; neither file is written here. A test can therefore take the
        // existence of my_parts.xml as proof that the parts were saved.
        g_current_file_path = (folder_ / "my_parts.xml").string();
        g_stock_file_path = (folder_ / "stock.xml").string();
        g_backup_dir = (folder_ / "backup").string() + "/";
        window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(900, 700));
        // Replaced before any command runs, so each suggested name in these tests carries the
        // fixed time.
        window_->project_clock = fixed_clock;
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        // wxWidgets puts off the deletion of a top-level window. The yield lets it happen while
        // the manager and the global pointers are still there.
        window_->Destroy();
        wxYield();
        g_optimization_manager.reset();
        g_project_info = nullptr;
        g_app_state = nullptr;
        g_current_file_path.clear();
        g_stock_file_path.clear();
        g_backup_dir.clear();
        // Loading a project with results sets this global flag. Without the reset it would stay
        // set for later tests, some of which expect it to be false.
        g_sheet_view.results_from_file = false;
        gui_test::empty_folder_keep_until_exit(folder_);
    }

    // Save everything to `path` as the user would type it; the file dialog's suggestion is kept.
    void save_everything_as(const fs::path& path, wxString* suggested = nullptr)
    {
        // One dialog is expected and no more, so a question about replacing a file or an error box
        // fails the test. This suits names that do not exist yet; tests that expect a message call
        // wxTEST_DIALOG themselves.
        wxTEST_DIALOG(window_->save_project_as(), choose_file(path, suggested));
    }

    // Load `path` and answer the sections dialog with `choose`, which may click boxes.
    void load(const fs::path& path, std::function<void(t_project_save_load_options_window*)> choose)
    {
        // The expectations are met in this order: the file dialog, then the sections dialog, which
        // is confirmed with OK after `choose` has run. With modified parts a question would come
        // between the two and fail the test, so callers clear parts_grid->modified beforehand.
        wxTEST_DIALOG(window_->load_project_dialog(), choose_file(path.string()),
                      t_expect_sections([choose](t_project_save_load_options_window* dialog) {
                          choose(dialog);
                          return wxID_OK;
                      }));
    }

    // Counts regular files directly in the backup folder; subfolders and what they hold are left
    // out.
    std::size_t backup_count() const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder_ / "backup"))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    // g_app_state and g_project_info point at this member and the next during a test, so changes
    // made by the window's commands can be read here directly.
    t_app_state state_;
    t_project_info info_;
    fs::path folder_;
    // Not deleted by the fixture: the toolkit owns the window, and TearDown ends it with Destroy.
    t_main_tolq_window* window_ = nullptr;
    // Shared test data with three parts, three stock rows, one rectangular and one true-shape
    // sheet. Tests that need a damaged or altered project write a copy into folder_ and leave this
    // file alone.
    const fs::path golden_ = fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "golden_project.xml";
};


}  // namespace

TEST_F(project_commands, selector_buttons_end_the_loop_with_their_codes_and_keys_with_nothing)
{
    // Built directly and never shown, so the return code each button sets can be read without a
    // modal loop.
    auto* selector = new t_project_selector_window(window_, "Project");
    struct t_case {
        wxButton* button;
        int code;
    };
    for (const t_case& c : {t_case{selector->load_button, -4}, t_case{selector->save_button, -5},
                            t_case{selector->save_everything_button, -6}, t_case{selector->about_button, -7}}) {
        wxCommandEvent event(wxEVT_BUTTON, c.button->GetId());
        event.SetEventObject(c.button);
        // Set to 1, a code none of the four buttons gives, before each click. A handler that did
        // nothing would leave the 1 and fail the check.
        selector->SetReturnCode(1);
        c.button->ProcessWindowEvent(event);
        EXPECT_EQ(selector->GetReturnCode(), c.code) << c.button->GetLabel();
    }
    selector->Destroy();

    // Escape and Ctrl+W in the selector of the Project button: no command follows (any dialog
    // would fail the test), the grids and the comment stay.
    info_.comments = t_wide_string::from_utf8("kept");
    struct t_key {
        int code;
        bool control;
    };
    // Each key is tried in a selector opened by the Project button itself, so the check also
    // covers what the main window does with the resulting code.
    for (const t_key key : {t_key{WXK_ESCAPE, false}, t_key{'W', true}}) {
        int ended_with = 1;
        wxCommandEvent click_event(wxEVT_BUTTON, window_->project_button->GetId());
        click_event.SetEventObject(window_->project_button);
        wxTEST_DIALOG(window_->project_button->ProcessWindowEvent(click_event),
                      t_expect_selector([key, &ended_with](t_project_selector_window* dialog) {
                          // The event is sent straight to the dialog, so this part depends on
                          // neither keyboard focus nor the window manager. The code starts at 1
                          // and must end at 0; it is also returned as the dialog's answer, so the
                          // Project command goes on with just what the key left behind.
                          wxKeyEvent event(wxEVT_CHAR_HOOK);
                          event.m_keyCode = key.code;
                          event.m_controlDown = key.control;
                          dialog->SetReturnCode(1);
                          dialog->ProcessWindowEvent(event);
                          ended_with = dialog->GetReturnCode();
                          return ended_with;
                      }));
        EXPECT_EQ(ended_with, 0) << key.code;
    }
    // A real Escape typed into the shown selector reaches the hook through the toolkit.
    ASSERT_NE(g_project_selector_window, nullptr);
    // The selector opened by the Project button is still there after its loop has ended, and is
    // used again here. The preset 1 shows whether the typed Escape really sets 0.
    g_project_selector_window->SetReturnCode(1);
    // Show and not ShowModal, so that control returns to the test and it can type the key itself.
    g_project_selector_window->Show();
    g_project_selector_window->Raise();
    settle();
    // A simulated key goes to the window that has the focus, so a control inside the selector is
    // given it before the key is typed.
    g_project_selector_window->load_button->SetFocus();
    settle();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    // The typed key arrives through the event loop some time later. The loop ends as soon as the
    // selector hides and gives up after 100 rounds, so a lost key fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 100 && g_project_selector_window->IsShown(); ++i)
        settle();
    EXPECT_FALSE(g_project_selector_window->IsShown());
    EXPECT_EQ(g_project_selector_window->GetReturnCode(), 0);

    // Another key goes on to the dialog and ends nothing.
    ASSERT_NE(g_project_selector_window, nullptr);
    // The same letter as in Ctrl+W but without Control, which shows that the modifier matters. The
    // preset 1 must survive.
    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'W';
    g_project_selector_window->SetReturnCode(1);
    g_project_selector_window->ProcessWindowEvent(other);
    EXPECT_EQ(g_project_selector_window->GetReturnCode(), 1);
    EXPECT_EQ(info_.comments.to_utf8(), "kept");
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120");
}

TEST_F(project_commands, comment_command_shows_four_disabled_boxes_and_ok_stores_the_comment)
{
    info_.comments = t_wide_string::from_utf8("old comment");
    wxString shown;
    std::array<t_box_view, 4> boxes{};
    bool editable = false;
    // Makes the expectation for one comment dialog. The locals are captured by reference and hold
    // what the latest dialog showed; `answer` is copied, because the parameter is gone by the time
    // the dialog opens.
    const auto edit = [&](int answer) {
        return t_expect_sections([&, answer](t_project_save_load_options_window* dialog) {
            shown = dialog->comment_text->GetValue();
            boxes = boxes_of(dialog);
            editable = dialog->comment_text->IsEnabled();
            // The new text is typed before either answer, so the Cancel run proves that typed text
            // is dropped and not merely that nothing was typed.
            dialog->comment_text->SetValue(wxString::FromUTF8("neuer Kommentar äöü"));
            return answer;
        });
    };
    wxTEST_DIALOG(window_->edit_project_comment(), edit(wxID_CANCEL));
    EXPECT_EQ(shown, "old comment");
    EXPECT_EQ(info_.comments.to_utf8(), "old comment") << "Cancel keeps the old comment";

    // Through the Project button: its About choice is the comment command.
    wxCommandEvent project_click(wxEVT_BUTTON, window_->project_button->GetId());
    project_click.SetEventObject(window_->project_button);
    // Two dialogs follow each other: the selector, whose About button sets the code that is
    // returned, and then the comment dialog that the main window opens for that code.
    wxTEST_DIALOG(window_->project_button->ProcessWindowEvent(project_click),
                  t_expect_selector([](t_project_selector_window* dialog) {
                      wxCommandEvent event(wxEVT_BUTTON, dialog->about_button->GetId());
                      event.SetEventObject(dialog->about_button);
                      dialog->about_button->ProcessWindowEvent(event);
                      return dialog->GetReturnCode();
                  }),
                  edit(wxID_OK));
    EXPECT_EQ(boxes, (std::array<t_box_view, 4>{k_off, k_off, k_off, k_off}));
    EXPECT_TRUE(editable);
    // The second dialog starts from the stored comment again, so the text typed before Cancel has
    // not carried over.
    EXPECT_EQ(shown, "old comment");
    EXPECT_EQ(info_.comments.to_utf8(), "neuer Kommentar äöü");
}

TEST_F(project_commands, save_everything_suggests_the_stamped_name_and_writes_every_section)
{
    info_.comments = t_wide_string::from_utf8("for the workshop");
    wxString suggested;
    // The chosen name has no extension and the file written is abc.xml. The checks below look for
    // both names, so a save that wrote a stray `abc` as well would fail.
    save_everything_as(folder_ / "abc", &suggested);
    EXPECT_EQ(suggested, "Project_TOLQ_2024_03_05_14_07_09");
    ASSERT_TRUE(fs::exists(folder_ / "abc.xml"));
    EXPECT_FALSE(fs::exists(folder_ / "abc"));

    // Read with the XML parser and not with load_project, so the element names in the file are
    // checked themselves. A writer and reader that agreed on a wrong name would pass a round trip
    // but not this.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((folder_ / "abc.xml").c_str()));
    const pugi::xml_node root = document.child("data");
    for (const char* section : {"parts", "stock", "technical_parameters", "interface_settings"})
        EXPECT_TRUE(root.child(section)) << section;
    EXPECT_FALSE(root.child("results")) << "no result list holds anything";
    EXPECT_STREQ(root.child_value("demand_file_name"), g_current_file_path.c_str());
    EXPECT_STREQ(root.child_value("inventory_file_name"), g_stock_file_path.c_str());
    EXPECT_STREQ(root.child_value("comments"), "for the workshop");
    EXPECT_EQ(root.child("parts").select_nodes("row").size(), 6u) << "the grid's rows";

    // A name with an extension keeps it.
    save_everything_as(folder_ / "abc.csv");
    EXPECT_TRUE(fs::exists(folder_ / "abc.csv"));
    EXPECT_FALSE(fs::exists(folder_ / "abc.csv.xml"));
}

TEST_F(project_commands, save_offers_results_only_with_sheets_and_writes_no_interface_settings)
{
    // Filled inside the dialog before the stock box is unticked, so it holds the state the dialog
    // opened with.
    std::array<t_box_view, 4> boxes{};
    wxTEST_DIALOG(window_->save_project_with_options(),
                  t_expect_sections([&](t_project_save_load_options_window* dialog) {
                      boxes = boxes_of(dialog);
                      dialog->comment_text->SetValue("typed at save");
                      // SetValue sends no event, so the test relies on the state of the box at OK
                      // deciding whether the section is written.
                      dialog->stock_check->SetValue(false);
                      return wxID_OK;
                  }),
                  choose_file(folder_ / "saved"));
    // The sample has not been run and holds no result sheets, so the results box is both disabled
    // and unticked.
    EXPECT_EQ(boxes, (std::array<t_box_view, 4>{k_on, k_on, k_on, k_off}));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((folder_ / "saved.xml").c_str()));
    const pugi::xml_node root = document.child("data");
    EXPECT_TRUE(root.child("parts"));
    EXPECT_FALSE(root.child("stock")) << "unchecked";
    EXPECT_TRUE(root.child("technical_parameters"));
    // This is where Save differs from Save everything, which does write the section.
    EXPECT_FALSE(root.child("interface_settings"));
    EXPECT_STREQ(root.child_value("comments"), "typed at save");
    EXPECT_EQ(info_.comments.to_utf8(), "typed at save");
}

TEST_F(project_commands, a_name_that_gets_its_extension_is_asked_about_before_it_is_replaced)
{
    std::ofstream(folder_ / "old.xml") << "precious";
    t_seen_message seen;
    // The user picked `old`, but the file at stake is `old.xml`, so the window itself must ask,
    // and the question must name the full path with the extension. No leaves the file as it was;
    // the same steps with Yes replace it.
    wxTEST_DIALOG(window_->save_project_as(), choose_file(folder_ / "old"),
                  expect_message(seen, wxID_NO));
    EXPECT_TRUE(seen.text.Contains((folder_ / "old.xml").string())) << seen.text;
    EXPECT_EQ(read_text(folder_ / "old.xml"), "precious");

    wxTEST_DIALOG(window_->save_project_as(), choose_file(folder_ / "old"),
                  expect_message(seen, wxID_YES));
    EXPECT_NE(read_text(folder_ / "old.xml").find("<data>"), std::string::npos);
}

TEST_F(project_commands, a_failed_save_is_reported)
{
    const fs::path path = folder_ / "missing_folder" / "p.xml";
    t_seen_message seen;
    wxTEST_DIALOG(window_->save_project_as(), choose_file_in_vanishing_folder(path),
                  expect_message(seen, wxID_OK));
    // Compared as a whole: this failure gives the path alone, while a project that is too large
    // adds its reason on further lines.
    EXPECT_EQ(seen.text, "Cannot save the file: " + path.string());
    EXPECT_EQ(seen.caption, "Error");
}

// A full disk of 64 KB holding the old file: the save is reported and the old file stays byte
// for byte, with no sibling left.
TEST_F(project_commands, a_save_on_a_full_disk_keeps_the_old_file)
{
    const fs::path disk_folder = folder_ / "disk";
    // Declared in the test body, so it is destroyed before TearDown empties the folder that
    // contains it. Where such a disk cannot be had, refusal() gives the reason and the test is
    // skipped.
    small_disk::t_small_disk disk(disk_folder);
    if (!disk.refusal().empty())
        GTEST_SKIP() << disk.refusal();
    const fs::path path = disk_folder / "p.xml";
    const std::string old_bytes = read_text(golden_);
    // The temporary stream closes at the end of the statement, so the old bytes are on the disk
    // before it is filled.
    std::ofstream(path, std::ios::binary) << old_bytes;
    ASSERT_TRUE(disk.fill());
    t_seen_message seen;
    wxTEST_DIALOG(window_->save_project_as(), choose_file(path),
                  expect_message(seen, wxID_OK));
    EXPECT_EQ(seen.text, "Cannot save the file: " + path.string());
    EXPECT_EQ(read_text(path), old_bytes);
    EXPECT_EQ(save_siblings::left_in(disk_folder), std::vector<std::string>{});
}

// A file nobody may write (mode 0444) is not replaced, though its folder would allow it: the
// save is reported and the file keeps its bytes.
TEST_F(project_commands, a_save_over_a_read_only_file_keeps_it)
{
    const fs::path path = folder_ / "p.xml";
    std::ofstream(path, std::ios::binary) << "precious";
    // By default fs::permissions replaces the whole mode, so the owner loses the right to write as
    // well. The folder keeps its own mode, so TearDown can still remove the file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    t_seen_message seen;
    wxTEST_DIALOG(window_->save_project_as(), choose_file(path), expect_message(seen, wxID_OK));
    EXPECT_EQ(seen.text, "Cannot save the file: " + path.string());
    EXPECT_EQ(read_text(path), "precious");
    EXPECT_EQ(save_siblings::left_in(folder_), std::vector<std::string>{});
}

// A result too large to be kept in a project file stays in the window to be viewed, printed and
// exported; Save says why it cannot keep it, with the megabytes and where the bulk lies, and a
// file that was there keeps its bytes. Here a sheet of four pieces of 100,000 vertices whose
// coordinates write 308 characters each (far_disc): the largest outline named is one piece's.
TEST_F(project_commands, a_result_too_large_to_save_is_kept_and_save_says_why)
{
    // At 308 characters a coordinate, one piece takes 100,000 x 2 x 308 = 61.6 million characters
    // and four take 246.4 million, with the markup on top. The limit of 256 MB is 268,435,456
    // bytes.
    const t_polygon far = project_test::far_disc(100000);
    t_nested_sheet sheet;
    // The sheet's own outline is a plain rectangle, so the largest vertex count the message can
    // name comes from a piece.
    sheet.main_shape.polygon = project_test::rectangle(0, 0, 3000, 1500);
    sheet.quantity = 1;
    for (int i = 0; i < 4; ++i) {
        t_nested_piece piece;
        piece.main_shape.polygon = far;
        sheet.pieces.push_back(std::move(piece));
    }
    // Put into the manager directly, without a run. It is the only sheet, hence `Sheet 1` in the
    // message.
    g_optimization_manager->true_shape_results = {sheet};

    const fs::path path = folder_ / "p.xml";
    std::ofstream(path, std::ios::binary) << "precious";
    t_seen_message seen;
    wxTEST_DIALOG(window_->save_project_as(), choose_file(path), expect_message(seen, wxID_OK));
    const std::string text = seen.text.utf8_string();
    // The number of megabytes stands between head and tail and is left open, so the test does not
    // depend on the exact size of the written text.
    const std::string head = "Cannot save the file: " + path.string() + "\nThe project is too large to be saved: ";
    const std::string tail = " MB > 256 MB\nResults| Sheet 1| Number of vertices: 100000";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    // Must stop the test here: for a shorter text the unsigned subtraction below would wrap round
    // and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(read_text(path), "precious");
    EXPECT_EQ(g_optimization_manager->true_shape_results.size(), 1u) << "the result stays to be viewed";
}

// A project whose every field differs from what a missing key reads as, loaded and saved by
// the window: the grids keep what they do not show, so the saved file gives the same records.
TEST_F(project_commands, a_loaded_project_is_saved_with_every_field)
{
    const fs::path every_field = fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "every_field_project.xml";
    // Otherwise the load would first ask about the sample's unsaved parts.
    window_->parts_grid->modified = false;
    load(every_field, [](auto*) {});
    ASSERT_EQ(g_optimization_manager->parts.count(), 2);
    save_everything_as(folder_ / "saved.xml");

    // Holds the sections that are compared. The same loader reads both files, so a difference can
    // only come from what the window lost or changed between loading and saving.
    struct t_read {
        t_parts_list parts;
        t_stock_list stock;
        t_technical_parameters parameters;
    } loaded, saved;
    for (auto [path, read] : {std::pair{every_field, &loaded}, std::pair{folder_ / "saved.xml", &saved}}) {
        t_rectangular_sheet_list rectangular;
        t_bar_result_list linear;
        t_nested_sheet_list true_shape;
        // Results are left out by the false flags and their lists only fill the parameters. A
        // return value of 1 means the file was read; anything else stops the test before empty
        // records are compared.
        ASSERT_EQ(load_project(path.string(), read->parts, true, read->stock, true, read->parameters, true, rectangular,
                               false, linear, true_shape, false, nullptr, false),
                  1)
            << path;
    }
    EXPECT_EQ(project_records::differences(loaded.parts, loaded.stock, loaded.parameters, saved.parts, saved.stock,
                                           saved.parameters),
              std::vector<std::string>{});
}

// A project made for a bigger machine, 300 parallel computations in both groups: Open keeps the
// count, so Save everything writes what the file said (a run here uses no more than the
// processors there are, the feeding's business). Open used to lower it to the processor count,
// and Save then wrote 8 without a word.
TEST_F(project_commands, a_thread_count_beyond_the_processors_is_opened_and_saved_as_the_file_states_it)
{
    std::string text = read_text(golden_);
    // Each round moves `at` past the opening tag, 13 characters, and replaces everything up to the
    // next `<`. So <num_threads>8</num_threads> becomes <num_threads>300</num_threads>. The next
    // search starts at the new number, so no tag is found twice and the loop ends.
    for (std::size_t at = 0; (at = text.find("<num_threads>", at)) != std::string::npos;) {
        at += std::string_view("<num_threads>").size();
        text.replace(at, text.find('<', at) - at, "300");
    }
    std::ofstream(folder_ / "bigger_machine.xml", std::ios::binary) << text;
    window_->parts_grid->modified = false;
    load(folder_ / "bigger_machine.xml", [](auto*) {});
    // A reference to the live parameters, checked before the save. If the test fails, this tells a
    // count changed on loading from one changed on saving.
    const t_technical_parameters& opened = g_optimization_manager->technical_parameters;
    EXPECT_EQ(opened.rectangular.num_threads, 300);
    EXPECT_EQ(opened.true_shape.num_threads, 300);

    save_everything_as(folder_ / "saved.xml");
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters saved;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
    // Only the technical parameters are asked for; the parts, stock and result flags are false.
    ASSERT_EQ(load_project((folder_ / "saved.xml").string(), parts, false, stock, false, saved, true, rectangular,
                           false, linear, true_shape, false, nullptr, false),
              1);
    EXPECT_EQ(saved.rectangular.num_threads, 300);
    EXPECT_EQ(saved.true_shape.num_threads, 300);
}

TEST_F(project_commands, loading_results_locks_their_data_and_marks_them_as_from_a_file)
{
    // These three lines set the opposite of what the load must leave: accept_state goes from 2 to
    // 0, the parts become modified, and their Save button is enabled. Without them the later
    // checks could pass on values that were there before.
    g_sheet_view.accept_state = 2;
    window_->parts_grid->modified = false;
    window_->parts_save_button->Disable();
    std::array<t_box_view, 4> boxes{};
    wxString comment;
    bool comment_enabled = true;
    load(golden_, [&](t_project_save_load_options_window* dialog) {
        boxes = boxes_of(dialog);
        comment = dialog->comment_text->GetValue();
        comment_enabled = dialog->comment_text->IsEnabled();
    });
    // While the results box is ticked, the three sections the results belong to are ticked and
    // cannot be changed. The results box itself stays free.
    EXPECT_EQ(boxes, (std::array<t_box_view, 4>{k_locked, k_locked, k_locked, k_on}));
    EXPECT_EQ(comment, wxString::FromUTF8("Auftrag 17: Tür & Tor\nzweite Zeile"));
    EXPECT_FALSE(comment_enabled) << "the file's comment is only shown";

    const t_optimization_manager& manager = *g_optimization_manager;
    EXPECT_EQ(manager.parts.count(), 3);
    EXPECT_EQ(manager.stock.count(), 3);
    EXPECT_EQ(manager.rectangular_results.size(), 1u);
    EXPECT_EQ(manager.true_shape_results.size(), 1u);
    EXPECT_TRUE(g_sheet_view.results_from_file);
    EXPECT_EQ(g_sheet_view.accept_state, 0);
    // The loaded parts count as unsaved because no parts file holds them, which is also why the
    // current path is empty. The stock grid is not marked in the same way.
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    EXPECT_TRUE(g_current_file_path.empty()) << "the loaded parts have no file of their own";
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "500");
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, 1), "2800");
    EXPECT_FALSE(window_->stock_grid->modified);
    EXPECT_TRUE(window_->statistics_button->IsEnabled()) << "result sheets exist";
    EXPECT_EQ(info_.comments.to_utf8(), "Auftrag 17: Tür & Tor\nzweite Zeile");

    // The comment command and the next Save show the loaded file's comment.
    wxTEST_DIALOG(window_->save_project_with_options(),
                  t_expect_sections([&](t_project_save_load_options_window* dialog) {
                      comment = dialog->comment_text->GetValue();
                      boxes = boxes_of(dialog);
                      // Cancel ends the command before a file dialog, so one expectation is enough
                      // and nothing is written.
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(comment, wxString::FromUTF8("Auftrag 17: Tür & Tor\nzweite Zeile"));
    EXPECT_EQ(boxes[3], k_on) << "result sheets exist, so Save offers them";
}

TEST_F(project_commands, loading_only_the_stock_keeps_the_parts_grid)
{
    window_->parts_grid->modified = false;
    const std::size_t backups_before = backup_count();
    load(golden_, [](t_project_save_load_options_window* dialog) {
        // Results must be unticked first, because the other boxes are locked while it is ticked.
        // They then become free but stay ticked, so parts and parameters still have to be cleared
        // to leave the stock alone.
        toggle_check(dialog->results_check);
        EXPECT_EQ(boxes_of(dialog), (std::array<t_box_view, 4>{k_on, k_on, k_on, k_clear}));
        toggle_check(dialog->parts_check);
        toggle_check(dialog->parameters_check);
    });
    const t_optimization_manager& manager = *g_optimization_manager;
    EXPECT_EQ(manager.stock.count(), 3);
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, 1), "2800");
    EXPECT_FALSE(window_->stock_grid->modified);
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120") << "the sample's parts stay";
    EXPECT_FALSE(window_->parts_grid->modified);
    // Six are the sample's parts; the project file has three, so a load that took them would show
    // here.
    EXPECT_EQ(manager.parts.count(), 6);
    EXPECT_EQ(g_current_file_path, (folder_ / "my_parts.xml").string());
    EXPECT_FALSE(g_sheet_view.results_from_file);
    EXPECT_TRUE(manager.true_shape_results.empty());
    // The stock auto-save runs once: at most one new backup copy.
    EXPECT_LE(backup_count(), backups_before + 1);
}

// The label names the file Save writes: the parts file stays current with its name shown when
// the load leaves the parts, and both go with a load that takes them.
TEST_F(project_commands, the_parts_file_label_names_the_file_save_writes_after_a_load)
{
    window_->parts_grid->modified = false;
    // A copy, since the second load empties the global path and the checks still need the name.
    const wxString parts_file = wxString::FromUTF8(g_current_file_path);
    window_->parts_file_label->SetLabel(parts_file);  // as Open showed it
    window_->parts_caption->SetToolTip(parts_file);
    load(golden_, [](t_project_save_load_options_window* dialog) { toggle_check(dialog->parts_check); });
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120") << "the parts stayed";
    EXPECT_EQ(g_current_file_path, parts_file.utf8_string());
    EXPECT_EQ(window_->parts_file_label->GetLabel(), parts_file);
    EXPECT_EQ(window_->parts_caption->GetToolTipText(), parts_file);
    // Saves under the path that stayed current. SetUp only named the file, so its existence
    // afterwards shows that this call wrote it.
    ASSERT_EQ(window_->save_parts(), t_parts_save_outcome::saved);
    EXPECT_TRUE(fs::exists(parts_file.utf8_string()));

    // The parts have just been saved, so no question about them comes between the file dialog and
    // the sections dialog.
    load(golden_, [](t_project_save_load_options_window*) {});
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "500") << "the project's parts";
    EXPECT_TRUE(g_current_file_path.empty());
    EXPECT_TRUE(window_->parts_file_label->GetLabel().empty());
    EXPECT_TRUE(window_->parts_caption->GetToolTipText().empty());
}

TEST_F(project_commands, modified_parts_are_offered_for_saving_and_cancel_aborts_the_load)
{
    ASSERT_TRUE(window_->parts_grid->modified) << "the sample's parts are in no file";
    t_seen_message seen;
    // No sections dialog is expected, so a load that went on after Cancel would open one and fail
    // the test.
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(golden_.string()),
                  expect_message(seen, wxID_CANCEL));
    EXPECT_EQ(seen.text, "The parts have been changed. Do you want to save them?");
    EXPECT_EQ(seen.caption, "Confirmation");
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120");
    EXPECT_EQ(g_optimization_manager->parts.count(), 6);

    // No goes on without saving.
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(golden_.string()),
                  expect_message(seen, wxID_NO), t_expect_sections([](auto*) { return wxID_OK; }));
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "500");
}

TEST_F(project_commands, a_project_that_cannot_be_read_is_reported_and_changes_nothing)
{
    // Results and a comment from a good file first.
    window_->parts_grid->modified = false;
    load(golden_, [](auto*) {});
    ASSERT_EQ(g_optimization_manager->true_shape_results.size(), 1u);
    // The load has just marked the parts as modified, so the flag is cleared again to keep the
    // question out of the next two attempts.
    window_->parts_grid->modified = false;
    const std::string golden_text = read_text(golden_);
    const fs::path truncated = folder_ / "truncated.xml";
    std::ofstream(truncated, std::ios::binary) << golden_text.substr(0, golden_text.size() / 2);
    const fs::path copy = folder_ / "copy.xml";
    fs::copy_file(golden_, copy);

    // Refused by the probe: the message, before any other dialog.
    t_seen_message seen;
    // Half of the file is not complete XML. The message must follow the file dialog directly; a
    // sections dialog in between would be unexpected and fail the test.
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(truncated.string()),
                  expect_message(seen, wxID_OK));
    EXPECT_EQ(seen.text, "Cannot open file: " + truncated.string());
    EXPECT_EQ(seen.caption, "Error");

    // Damaged between the probe and the load (the sections dialog was open meanwhile).
    seen = {};
    // The file is still whole when it is chosen, so the sections dialog opens. It is cut to 100
    // bytes while that dialog is up, so the failure comes from the second reading, and by then
    // nothing of the old project may have been cleared.
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(copy.string()),
                  t_expect_sections([&](auto*) {
                      std::ofstream(copy, std::ios::binary | std::ios::trunc) << golden_text.substr(0, 100);
                      return wxID_OK;
                  }),
                  expect_message(seen, wxID_OK));
    EXPECT_EQ(seen.text, "Cannot open file: " + copy.string());

    const t_optimization_manager& manager = *g_optimization_manager;
    // All these values come from the good load at the start, not from the sample, so they also
    // show that the refused loads did not fall back to an empty project.
    EXPECT_EQ(manager.true_shape_results.size(), 1u) << "the results stay";
    EXPECT_EQ(manager.rectangular_results.size(), 1u);
    EXPECT_EQ(manager.parts.count(), 3);
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "500");
    EXPECT_TRUE(g_sheet_view.results_from_file);
    EXPECT_TRUE(window_->statistics_button->IsEnabled());
    EXPECT_EQ(info_.comments.to_utf8(), "Auftrag 17: Tür & Tor\nzweite Zeile");
}

// A refusal says why: a file larger than a project may be is refused by the probe, by its size,
// before the sections dialog, and nothing changes.
TEST_F(project_commands, a_refused_project_says_why)
{
    window_->parts_grid->modified = false;
    const int parts_before = g_optimization_manager->parts.count();
    const fs::path large = folder_ / "large.xml";
    std::ofstream(large, std::ios::binary) << "<data/>";
    // Extends the small file to 283 x 1,048,576 = 296,747,008 bytes without writing them one by
    // one. The limit is 256 x 1,048,576 = 268,435,456, and the message gives both as whole
    // megabytes.
    fs::resize_file(large, std::uintmax_t{283} << 20);
    t_seen_message seen;
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(large.string()), expect_message(seen, wxID_OK));
    EXPECT_EQ(seen.text, "Cannot open file: " + large.string() +
                             "\nThe file is larger than a project may be: 283 MB > 256 MB");
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(g_optimization_manager->parts.count(), parts_before) << "the parts stay";
}

// A project that could not be saved again is refused as it opens, and the box says why and
// where: here the bulk lies in a result sheet, a piece of 600,000 arcs at the farthest
// coordinates an outline may have, given by bulges alone, whose records the save would write
// again. Opened without its results, the same file loads.
TEST_F(project_commands, a_project_too_large_to_save_says_so_and_opens_without_its_results)
{
    const std::string arcs = project_test::arc_circle_project(600000, k_max_coordinate);
    const std::size_t from = arcs.find("<polygon>");
    // The 10 is the length of `</polygon>`, so the part cut out below includes its closing tag and
    // can be placed in a main_shape as it is.
    const std::size_t to = arcs.find("</polygon>") + 10;
    const std::string outline = "<polygon><vertex><x>0</x><y>0</y></vertex><vertex><x>3000</x><y>0</y></vertex>"
                                "<vertex><x>3000</x><y>1500</y></vertex><vertex><x>0</x><y>1500</y></vertex></polygon>";
    const fs::path path = folder_ / "large_results.xml";
    // One part and one result sheet with one piece. The file itself is small enough to pass the
    // size check, so the refusal can only come from what saving it again would take.
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><parts><row><length>10</length><width>10</width></row></parts>"
           "<results><true_shape><sheet_true_shape><main_shape>" + outline + "</main_shape><pieces><piece>"
           "<main_shape>" + arcs.substr(from, to - from) + "</main_shape></piece></pieces><quantity>1</quantity>"
           "</sheet_true_shape></true_shape></results></data>\n";
    window_->parts_grid->modified = false;

    t_seen_message seen;
    // The refusal comes after the sections dialog, because it depends on the chosen sections: the
    // results are ticked here, and without them the same file opens below.
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(path.string()), t_expect_sections([](auto*) {
                      return wxID_OK;
                  }),
                  expect_message(seen, wxID_OK));
    const std::string text = seen.text.utf8_string();
    const std::string head = "Cannot open file: " + path.string() + "\nThe project is too large to be saved: ";
    const std::string tail = " MB > 256 MB\nResults| Sheet 1| Number of vertices: 600000";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_TRUE(g_optimization_manager->true_shape_results.empty());

    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(path.string()),
                  t_expect_sections([](t_project_save_load_options_window* dialog) {
                      // Only the results are dropped; the other boxes keep their ticks, so the
                      // parts are still loaded.
                      dialog->results_check->SetValue(false);
                      return wxID_OK;
                  }));
    // The file's single part has replaced the sample's six, which shows that this load went
    // through.
    EXPECT_EQ(g_optimization_manager->parts.count(), 1);
    EXPECT_TRUE(g_optimization_manager->true_shape_results.empty());
}

TEST_F(project_commands, dialogs_show_the_texts_of_the_language)
{
    // Shown without a modal loop, so the test can read the labels and take the picture while the
    // window is up, and must destroy it itself.
    auto* selector = new t_project_selector_window(window_, "Project");
    selector->Centre(wxBOTH);
    selector->Show();
    settle();
    EXPECT_EQ(selector->GetTitle(), "Project");
    EXPECT_EQ(selector->load_button->GetLabel(), "Open");
    EXPECT_EQ(selector->save_button->GetLabel(), "Save");
    EXPECT_EQ(selector->save_everything_button->GetLabel(), "Save everything");
    EXPECT_EQ(selector->about_button->GetLabel(), "About");
    gui_test::save_screen_picture(gui_test::screenshot_path("project_selector.png"));
    selector->Destroy();

    auto* sections = new t_project_save_load_options_window(window_, "Options");
    t_project_sections choice;
    // Every section is offered and the comment can be edited, so the picture shows the dialog with
    // all its controls in use.
    choice.available = t_section_flags{true, true, true, true};
    choice.comment_editable = true;
    sections->set_sections(choice);
    sections->set_comment(t_wide_string::from_utf8("Auftrag 17"));
    sections->Centre(wxBOTH);
    sections->Show();
    settle();
    EXPECT_EQ(sections->GetTitle(), "Options");
    EXPECT_EQ(sections->parts_check->GetLabel(), "PIECES");
    EXPECT_EQ(sections->stock_check->GetLabel(), "STOCK");
    EXPECT_EQ(sections->parameters_check->GetLabel(), "Settings (Technical)");
    EXPECT_EQ(sections->results_check->GetLabel(), "Results");
    EXPECT_EQ(sections->comment_caption->GetLabel(), "Comment");
    gui_test::save_screen_picture(gui_test::screenshot_path("project_sections.png"));
    sections->Destroy();
}
