#include "app/gui_app.h"

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "app/batch_run.h"
#include "app/interactive_files.h"
#include "core/message_sink.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "project/program_paths.h"
#include "project/record_files.h"
#include "settings/wx/font_conversion.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/message_box_captions.h"
#include "windows/main/first_start.h"
#include "windows/main/main_tolq_window.h"

wxIcon* g_app_icon = nullptr;

namespace {

// 16 x 16: a sheet with two nested parts.
const char* const k_app_icon_xpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #2F4F6F",
    "+ c #D8E4F0",
    "@ c #E07020",
    "................",
    ".++++++++++++++.",
    ".+@@@@@+++@@@@+.",
    ".+@@@@@++@@@@@+.",
    ".+@@@@@+@@@@@@+.",
    ".+@@@@@+@@@@@@+.",
    ".+@@@@+++@@@@@+.",
    ".+@@@++++++@@@+.",
    ".+++++@@@@+++++.",
    ".++++@@@@@@++++.",
    ".+++@@@@@@@@+++.",
    ".+++@@@@@@@@+++.",
    ".++++@@@@@@++++.",
    ".+++++@@@@+++++.",
    ".++++++++++++++.",
    "................",
};

// The product folder's paths of this run (set by the windowed start-up).
t_product_folders g_product_folders;

// The user's configuration folder stands in for the documents folder:
// $XDG_CONFIG_HOME, else ~/.config. VELMORA_CONFIG_ROOT, when set, replaces it; set empty it
// stands for a system without that folder (the start-up then reports it and works in the
// current folder), which is how the tests reach that path.
std::string configuration_root()
{
    if (const char* forced = std::getenv("VELMORA_CONFIG_ROOT"))
        return forced;
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir().utf8_string();
}

void show_error(const std::string& text)
{
    const std::string_view caption = ui_text_utf8(txt_error);
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption.data(), caption.size()), wxOK, nullptr);
}

}  // namespace

TOLQApp::TOLQApp()
{
    construct_application(application_);
}

TOLQApp::~TOLQApp()
{
    exit_application_common(application_);
}

bool TOLQApp::OnInit()
{
    g_app_icon = new wxIcon(k_app_icon_xpm);
    init_application_common(application_);

    if (argc >= 3) {
        set_language("English");
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
        const t_batch_outcome outcome = run_batch_mode(arguments);
        report_batch_outcome(outcome, stdout, stderr);
        application_.exit_code = batch_exit_code(outcome);
        application_.batch_mode = 1;
        return true;
    }

    start_interactive();
    return true;
}

void TOLQApp::start_interactive()
{
    install_message_box_captions();
    // Messages of headless code (grid validation, measure parsing) become modal boxes.
    set_message_sink([](const t_message& message) {
        const long centre = (message.style & k_message_centre) != 0 ? wxCENTRE : 0;
        wxMessageBox(wxString::FromUTF8(message.text), wxString::FromUTF8(message.caption), wxOK | centre, nullptr);
    });
    t_app_state& state = *application_.app_state;
    create_start_up_layout(state);

    std::string root = configuration_root();
    if (root.empty()) {
        // No language is loaded yet: the English caption serves.
        set_language("English");
        show_error(missing_documents_message(VELMORA_SUPPORT_ADDRESS));
    }
    g_product_folders = product_folders(root);
    create_product_folders(g_product_folders);
    g_settings_dir = g_product_folders.settings_dir;
    g_backup_dir = g_product_folders.backup_dir;
    g_technical_file_path = g_product_folders.technical_file;
    g_interface_file_path = g_product_folders.interface_file;

    const t_technical_file_read technical_read =
        read_settings_files(state, g_optimization_manager->technical_parameters, g_product_folders);
    // Numbers typed and shown follow the user's locale; files switch their own thread to "C".
    std::setlocale(LC_NUMERIC, "");
    validate_font_spec(state.interface_settings.font);
    validate_font_spec(state.interface_settings.font_print);
    validate_font_spec(state.interface_settings.font_grid);

    auto* frame = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(450, 340));
    frame->SetIcon(*g_app_icon);
    set_language("English");
    build_language_list();
    if (ask_first_start_language(frame, state))
        build_sample_project();
    set_language(state.interface_settings.language.c_str());

    g_stock_file_path = g_product_folders.stock_file;
    std::error_code error;
    // A stock list with an outline it cannot read is not taken; the user is told which.
    t_refused_value stock_refused;
    std::vector<t_clamped_value> stock_taken;
    if (std::filesystem::is_regular_file(g_stock_file_path, error))
        load_stock_file(g_optimization_manager->stock, g_stock_file_path, &stock_refused, &stock_taken);
    t_start_up_project project;
    if (argc == 2)
        project = open_start_up_project(*g_optimization_manager, argv[1].utf8_string());
    if (project) {
        // Results read from a file are neither applied to the stock nor edited on the canvas.
        g_sheet_view.accept_state = 0;
        g_sheet_view.results_from_file = true;
    }

    frame->Show();
    frame->Maximize();
    if (project.unreadable)
        show_error(project_load_failure_message(argv[1].utf8_string(), project.read));
    show_values_taken(frame, technical_read.interface_path, technical_read.interface_taken);
    show_values_taken(frame, g_stock_file_path, stock_taken);
    if (project)
        show_values_taken(frame, argv[1].utf8_string(), project.read);
    if (stock_refused) {
        g_stock_file_refused = true;
        show_error(refused_file_message(g_stock_file_path, stock_refused));
    }
    // Named once the language is known; the values out of bounds are already replaced.
    if (technical_read)
        show_error(technical_file_message(technical_read));
}

int TOLQApp::OnRun()
{
    if (application_.batch_mode != 0) return application_.exit_code;
    wxApp::OnRun();
    return 0;
}

int TOLQApp::OnExit()
{
    set_message_sink(nullptr);
    if (application_.batch_mode == 0 && application_.app_state) {
        const t_settings_save_result saved = write_settings_files(
            *application_.app_state, g_optimization_manager->technical_parameters, g_product_folders);
        if (!saved.interface_saved)
            show_error(cannot_save_interface_message(VELMORA_SUPPORT_ADDRESS));
        if (!saved.technical_saved)
            show_error(cannot_save_technical_message(VELMORA_SUPPORT_ADDRESS));
        application_.app_state->layout.reset();
    }
    remove_message_box_captions();
    exit_application_common(application_);
    delete g_app_icon;
    g_app_icon = nullptr;
    return 1;
}

wxIMPLEMENT_APP_NO_MAIN(TOLQApp);

int run_interactive(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
