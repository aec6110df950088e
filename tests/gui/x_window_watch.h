#pragma once
// What the GUI tests ask the X server itself, each over a connection of the test's own (not the
// toolkit's): the windows of a process, their titles and state, the pixels on the screen, and the
// watch of where a window stands (t_x_window_watch).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace gui_test {

// The pixels of window `window` (the whole screen for 0) as the X server shows them now, read
// over a connection of the test's own: what a screenshot would hold, in memory. Polls that wait
// for the screen to rest or change compare these instead of starting ImageMagick to write a PNG
// at every poll. Empty when the window cannot be read (gone, or partly off the screen).
struct t_x_picture {
    int width = 0;
    int height = 0;
    // Rows of bytes_per_line bytes in the server's own pixel format, compared as they are.
    std::string pixels;
    int bytes_per_line = 0;
    int bits_per_pixel = 0;
    bool most_significant_first = false;
    unsigned long red_mask = 0;
    unsigned long green_mask = 0;
    unsigned long blue_mask = 0;

    bool empty() const { return pixels.empty(); }
    // The same picture: the same size and the same pixels.
    bool same_as(const t_x_picture& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    // As an RGB image (an invalid one when empty).
    wxImage image() const;
};

t_x_picture x_picture(std::uint64_t window = 0);

// Writes `image` as a PNG file at `path`; false when it is invalid or cannot be written. The PNG
// handler is registered either way, so PNG files read afterwards too.
bool save_png_picture(const wxImage& image, const std::string& path);

// Writes `picture` as a PNG file at `path`; false when it is empty or cannot be written.
bool save_x_picture(const t_x_picture& picture, const std::string& path);

// Writes the screen as the X server shows it now (its top-left `size` only, when given) as a PNG
// file at `path`, without starting a program to photograph it; false when it cannot be read or
// written.
bool save_screen_picture(const std::string& path, const wxSize& size = wxDefaultSize);

// The viewable windows of process `pid` (_NET_WM_PID), as `xdotool search --onlyvisible --pid`
// finds them and in its order; with `name_pattern`, only those whose WM_NAME matches it as
// xdotool's --name does (an extended regular expression, case ignored; a window without a name
// matched as the empty text). Asked of the server directly, so that a poll costs no process.
// Ids in decimal, as xdotool prints them.
std::vector<std::string> x_visible_windows(pid_t pid, const std::string* name_pattern = nullptr);

// The title of `window` as UTF-8 (_NET_WM_NAME), whatever the script; empty when it has none or
// is gone.
std::string x_window_title(std::uint64_t window);

// The window of process `pid` that the pointer is over as the X server has it (the outermost
// window that names the process, inside the window manager's frame); 0 when the pointer is over
// no viewable window of it. What a click there reaches, whatever the toolkit believes.
std::uint64_t x_window_under_pointer(pid_t pid);

// Whether `window` is a popup the window manager does not manage (override-redirect): a menu, a
// tooltip, a completion list; false when it is gone.
bool x_window_is_popup(std::uint64_t window);

// Whether the window manager shows `window` maximised both ways (_NET_WM_STATE).
bool x_window_maximised(std::uint64_t window);

// The X window of process `pid` whose title (_NET_WM_NAME, UTF-8) is `title`, shown or hidden;
// 0 when there is none.
std::uint64_t x_window_titled(pid_t pid, const std::string& title);

// Every place a window of this program takes on the screen while it is viewable, as the X server
// has it. A thread of its own asks the server, over a connection of its own, about once a
// millisecond, so a place a window holds for a few milliseconds only (shown at one place and
// moved at once) is seen as the user sees it flash by. The toolkit's own idea of a window's
// place is no witness here: it is what the program asked for, not where the window stands.
class t_x_window_watch {
public:
    // Watches the window `window` until the watch ends.
    explicit t_x_window_watch(std::uint64_t window);
    ~t_x_window_watch();
    t_x_window_watch(const t_x_window_watch&) = delete;
    t_x_window_watch& operator=(const t_x_window_watch&) = delete;

    // The places the window took while viewable since the last call, each once, in the order it
    // took them; forgets them. A place is that of the window the user sees: the window manager's
    // frame around it (screen coordinates), or the window itself where it has no frame.
    std::vector<wxRect> take_places();
    // Whether the window took a place while viewable since the last take_places().
    bool seen() const;
    // Whether the watch could ask the server at all.
    bool watching() const;

private:
    struct t_state;
    std::unique_ptr<t_state> state_;
};

}  // namespace gui_test
