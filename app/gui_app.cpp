// The interactive program: a wxWidgets application.
#include <wx/app.h>
#include <wx/frame.h>

namespace {

class t_velmora_app : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Velmora");
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(t_velmora_app);

int run_interactive(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
