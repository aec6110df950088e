// The values a file's readers took otherwise than written, named in the window: a parts file
// opened, a stock file imported and a project opened each tell them in a box captioned "Info"
// before anything else, in the words of the grids ("Invalid number: PIECES| row 2| use_it:
// true; The default value is used"), and the lists hold what was taken.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <wx/filedlg.h>
#include <wx/testing.h>

#include "tests/windows/main/main_window_fixture.h"
#include "windows/dialogs/project_save_load_options_window.h"

using namespace main_window_test;

namespace {

enum class t_command { parts_open, stock_import, project_open };

struct t_taken_case {
    const char* name;
    t_command command;
    const char* section;  // of the file written
    const char* element;  // of its second row
    const char* line;     // the box's line that names it
};

void PrintTo(const t_taken_case& c, std::ostream* out) { *out << c.name; }

class values_taken_in_the_window : public window_fixture, public testing::WithParamInterface<t_taken_case> {};

}  // namespace

TEST_P(values_taken_in_the_window, are_named_in_an_info_box)
{
    const t_taken_case& c = GetParam();
    const fs::path path = folder_ / (std::string(c.name) + ".xml");
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?>\n<data><" << c.section
                                          << "><row><length>100</length><width>50</width></row><row><length>200"
                                             "</length><width>80</width>"
                                          << c.element << "</row></" << c.section << "></data>\n";
    window_->parts_grid->modified = false;
    const expect_box info(wxID_OK, path.string() + "\n" + c.line, "Info");
    switch (c.command) {
    case t_command::parts_open:
        wxTEST_DIALOG(window_->open_parts(), choose_file(path), info);
        break;
    case t_command::stock_import:
        wxTEST_DIALOG(window_->import_stock(), choose_file(path), info);
        break;
    case t_command::project_open:
        wxTEST_DIALOG(window_->load_project_dialog(), choose_file(path),
                      t_expect_dialog<t_project_save_load_options_window>([](auto*) { return wxID_OK; }), info);
        break;
    }
    settle();
    const t_optimization_manager& m = *g_optimization_manager;
    if (std::string(c.section) == "parts") {
        ASSERT_EQ(m.parts.count(), 2);
        EXPECT_EQ(m.parts.items[1].use_it, 1);
    } else {
        ASSERT_EQ(m.stock.count(), 2);
        EXPECT_EQ(m.stock.items[1].use_it, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, values_taken_in_the_window,
    testing::Values(t_taken_case{"parts_file", t_command::parts_open, "parts", "<use_it>true</use_it>",
                                 "Invalid number: PIECES| row 2| use_it: true; The default value is used"},
                    t_taken_case{"stock_file", t_command::stock_import, "stock", "<use_it>yes</use_it>",
                                 "Invalid number: STOCK| row 2| use_it: yes; The default value is used"},
                    t_taken_case{"project_parts", t_command::project_open, "parts", "<use_it>2</use_it>",
                                 "Invalid number: PIECES| row 2| use_it: 2; The default value is used"},
                    t_taken_case{"project_stock", t_command::project_open, "stock", "<useit>-1</useit>",
                                 "Invalid number: STOCK| row 2| useit: -1; The default value is used"}),
    [](const testing::TestParamInfo<t_taken_case>& info) { return std::string(info.param.name); });
