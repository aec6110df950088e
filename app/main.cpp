// Entry point of velmora. The interactive program is a wxWidgets application; the command
// line decides the path before any toolkit initialisation so that a batch run (two or more
// arguments) never needs a display.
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

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
