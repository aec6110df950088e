#pragma once
// Helpers of the GUI tests: pixels of a bitmap and the folder that keeps screenshots.
#include <filesystem>
#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/image.h>

class wxDialog;

namespace gui_test {

// Modal dialogs that a test shows for real (the progress dialog of a run): the hook that
// cancels unexpected dialogs lets a dialog through while this returns true for it.
inline std::function<bool(wxDialog*)> g_real_modal_dialogs;

inline bool is_dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

inline bool is_white(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

// The box of the dark pixels: left, top, right, bottom (inclusive); left > right when none.
struct t_pixel_box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

inline t_pixel_box dark_box(const wxImage& image)
{
    t_pixel_box box;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (is_dark(image, x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The build's screenshot folder, created on first use.
inline std::string screenshot_path(const std::string& name)
{
    std::filesystem::create_directories(VELMORA_SCREENSHOT_DIR);
    return (std::filesystem::path(VELMORA_SCREENSHOT_DIR) / name).string();
}

inline bool save_png(const wxBitmap& bitmap, const std::string& name)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    return bitmap.ConvertToImage().SaveFile(screenshot_path(name), wxBITMAP_TYPE_PNG);
}

}  // namespace gui_test
