#include "tests/gui/x_window_watch.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <regex.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gui_test {

namespace {

// Windows come and go while they are asked about (a window manager's frame goes with its
// dialog's hiding): an error on a connection of the watch only means the window is gone. Xlib
// has one error handler for the whole process, so errors on the toolkit's own connection go on
// to the handler it had.
std::mutex g_own_lock;
std::set<Display*> g_own_displays;
XErrorHandler g_toolkit_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error)
{
    {
        std::lock_guard<std::mutex> held(g_own_lock);
        if (g_own_displays.count(display) != 0)
            return 0;
    }
    return g_toolkit_handler != nullptr ? g_toolkit_handler(display, error) : 0;
}

// A connection of the watch's own, its errors passed over; closed with close_own_display.
Display* open_own_display()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> held(g_own_lock);
    if (g_own_displays.empty()) {
        const XErrorHandler before = XSetErrorHandler(on_x_error);
        if (before != on_x_error)
            g_toolkit_handler = before;
    }
    g_own_displays.insert(display);
    return display;
}

void close_own_display(Display* display)
{
    if (display == nullptr)
        return;
    XSync(display, False);
    XCloseDisplay(display);
    std::lock_guard<std::mutex> held(g_own_lock);
    g_own_displays.erase(display);
}

// A property of a window as Xlib hands it over: 8- and 16-bit items as bytes, 32-bit items each
// in a long. Nothing in it when the window has no such property.
struct t_property {
    std::string bytes;
    std::vector<unsigned long> longs;
};

// Up to `length` 32-bit units of property `property` of `window`, when it has type `type` (any
// type for AnyPropertyType).
t_property read_property(Display* display, Window window, Atom property, Atom type, long length)
{
    t_property read;
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, length, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && (type == AnyPropertyType || actual == type)) {
        if (format == 32)
            read.longs.assign(reinterpret_cast<const unsigned long*>(data),
                              reinterpret_cast<const unsigned long*>(data) + items);
        else
            read.bytes.assign(reinterpret_cast<const char*>(data), items * static_cast<unsigned long>(format / 8));
    }
    if (data != nullptr)
        XFree(data);
    return read;
}

// A UTF8_STRING property of `window`, as raw bytes; empty when it has none.
std::string property_bytes(Display* display, Window window, Atom property, Atom type)
{
    return read_property(display, window, property, type, 1024).bytes;
}

// The pid a window names in _NET_WM_PID, -1 when it names none.
long window_pid(Display* display, Window window)
{
    const t_property pid =
        read_property(display, window, XInternAtom(display, "_NET_WM_PID", False), AnyPropertyType, 1);
    return pid.longs.size() == 1 ? static_cast<long>(pid.longs[0]) : -1;
}

Window find_titled(Display* display, Window window, pid_t pid, const std::string& title, int depth)
{
    const Atom name_atom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (window_pid(display, window) == pid && property_bytes(display, window, name_atom, utf8) == title)
        return window;
    if (depth == 0)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = find_titled(display, children[i], pid, title, depth - 1);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

// Whether WM_NAME of `window` matches `pattern`; a window without a name is matched as "".
bool name_matches(Display* display, Window window, const regex_t& pattern)
{
    XTextProperty text{};
    if (!XGetWMName(display, window, &text) || text.nitems == 0) {
        if (text.value != nullptr)
            XFree(text.value);
        return regexec(&pattern, "", 0, nullptr, 0) == 0;
    }
    bool matches = false;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list != nullptr) {
        for (int i = 0; i < count && !matches; ++i)
            matches = regexec(&pattern, list[i], 0, nullptr, 0) == 0;
        XFreeStringList(list);
    }
    XFree(text.value);
    return matches;
}

// Breadth first, as xdotool walks the tree: the matching children of `window` in the server's
// order, then those of each child in turn.
void collect_visible(Display* display, Window window, pid_t pid, const regex_t* pattern, std::vector<std::string>& found)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            window_pid(display, children[i]) == pid &&
            (pattern == nullptr || name_matches(display, children[i], *pattern)))
            found.push_back(std::to_string(children[i]));
    }
    for (unsigned int i = 0; i < count; ++i)
        collect_visible(display, children[i], pid, pattern, found);
    if (children != nullptr)
        XFree(children);
}

}  // namespace

std::vector<std::string> x_visible_windows(pid_t pid, const std::string* name_pattern)
{
    std::vector<std::string> found;
    regex_t pattern;
    if (name_pattern != nullptr && regcomp(&pattern, name_pattern->c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
        return found;
    if (Display* display = open_own_display()) {
        collect_visible(display, DefaultRootWindow(display), pid, name_pattern != nullptr ? &pattern : nullptr, found);
        close_own_display(display);
    }
    if (name_pattern != nullptr)
        regfree(&pattern);
    return found;
}

std::uint64_t x_window_under_pointer(pid_t pid)
{
    Display* display = open_own_display();
    if (display == nullptr)
        return 0;
    Window found = 0;
    Window window = DefaultRootWindow(display);
    // The pointer's path down the tree: root, the window manager's frame, the client window.
    for (int depth = 0; depth < 8 && found == 0; ++depth) {
        Window root = 0;
        Window child = 0;
        int root_x = 0;
        int root_y = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, window, &root, &child, &root_x, &root_y, &x, &y, &mask) || child == None)
            break;
        if (window_pid(display, child) == pid)
            found = child;
        window = child;
    }
    close_own_display(display);
    return found;
}

std::string x_window_title(std::uint64_t window)
{
    std::string title;
    if (Display* display = open_own_display()) {
        title = property_bytes(display, static_cast<Window>(window), XInternAtom(display, "_NET_WM_NAME", False),
                               XInternAtom(display, "UTF8_STRING", False));
        close_own_display(display);
    }
    return title;
}

bool x_window_is_popup(std::uint64_t window)
{
    bool popup = false;
    if (Display* display = open_own_display()) {
        XWindowAttributes attributes;
        popup = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) && attributes.override_redirect;
        close_own_display(display);
    }
    return popup;
}

bool x_window_maximised(std::uint64_t window)
{
    bool vertical = false;
    bool horizontal = false;
    if (Display* display = open_own_display()) {
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom maximised_vertically = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        const Atom maximised_horizontally = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        for (const unsigned long atom : read_property(display, static_cast<Window>(window), state, XA_ATOM, 64).longs) {
            vertical = vertical || atom == maximised_vertically;
            horizontal = horizontal || atom == maximised_horizontally;
        }
        close_own_display(display);
    }
    return vertical && horizontal;
}

std::uint64_t x_window_titled(pid_t pid, const std::string& title)
{
    Display* display = open_own_display();
    if (display == nullptr)
        return 0;
    // A client window stands under the root (hidden) or under its frame there (shown).
    const Window found = find_titled(display, DefaultRootWindow(display), pid, title, 3);
    close_own_display(display);
    return found;
}

t_x_picture x_picture(std::uint64_t window)
{
    t_x_picture picture;
    Display* display = open_own_display();
    if (display == nullptr)
        return picture;
    const Window drawable = window != 0 ? static_cast<Window>(window) : DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, drawable, &attributes) && attributes.width > 0 && attributes.height > 0) {
        if (XImage* image = XGetImage(display, drawable, 0, 0, static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
            picture.width = image->width;
            picture.height = image->height;
            picture.bytes_per_line = image->bytes_per_line;
            picture.bits_per_pixel = image->bits_per_pixel;
            picture.most_significant_first = image->byte_order == MSBFirst;
            picture.red_mask = image->red_mask;
            picture.green_mask = image->green_mask;
            picture.blue_mask = image->blue_mask;
            picture.pixels.assign(image->data, static_cast<std::size_t>(image->bytes_per_line) *
                                                   static_cast<std::size_t>(image->height));
            XDestroyImage(image);
        }
    }
    close_own_display(display);
    return picture;
}

namespace {

// One colour channel of the server's pixels: where its bits stand and how many values they hold.
struct t_channel {
    int shift = 0;
    unsigned long top = 0;

    explicit t_channel(unsigned long mask)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1UL) == 0)
            ++shift;
        top = mask >> shift;
    }
    // The 8-bit value of this channel in `pixel`.
    unsigned char of(unsigned long pixel) const
    {
        return top == 0 ? 0 : static_cast<unsigned char>(((pixel >> shift) & top) * 255UL / top);
    }
};

}  // namespace

wxImage t_x_picture::image() const
{
    // The 24- and 32-bit true colour formats of a test display.
    if (empty() || (bits_per_pixel != 32 && bits_per_pixel != 24))
        return wxImage();
    wxImage result(width, height, false);
    const t_channel red(red_mask);
    const t_channel green(green_mask);
    const t_channel blue(blue_mask);
    const int step = bits_per_pixel / 8;
    unsigned char* out = result.GetData();
    for (int y = 0; y < height; ++y) {
        const auto* at = reinterpret_cast<const unsigned char*>(pixels.data()) +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(bytes_per_line);
        for (int x = 0; x < width; ++x, at += step) {
            unsigned long pixel = 0;
            for (int byte = 0; byte < step; ++byte)
                pixel = (pixel << 8) | at[most_significant_first ? byte : step - 1 - byte];
            *out++ = red.of(pixel);
            *out++ = green.of(pixel);
            *out++ = blue.of(pixel);
        }
    }
    return result;
}

bool save_png_picture(const wxImage& image, const std::string& path)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    return image.IsOk() && image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

bool save_x_picture(const t_x_picture& picture, const std::string& path)
{
    return save_png_picture(picture.image(), path);
}

bool save_screen_picture(const std::string& path, const wxSize& size)
{
    wxImage image = x_picture().image();
    if (image.IsOk() && size.GetWidth() > 0 && size.GetHeight() > 0)
        image = image.GetSubImage(wxRect(wxPoint(0, 0), size).Intersect(wxRect(wxPoint(0, 0), image.GetSize())));
    return save_png_picture(image, path);
}

struct t_x_window_watch::t_state {
    Display* display = nullptr;
    Window window = 0;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<wxRect> places;
    std::thread thread;

    // The window the user sees of `window`: the window manager's frame around it (the
    // ancestor that stands on the root), or the window itself when it has none.
    Window seen_window(Window root) const
    {
        Window at = window;
        for (;;) {
            Window top = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, at, &top, &parent, &children, &count))
                return 0;
            if (children != nullptr)
                XFree(children);
            if (parent == root || parent == 0)
                return at;
            at = parent;
        }
    }

    void run()
    {
        const Window root = DefaultRootWindow(display);
        while (!stop) {
            XWindowAttributes inside;
            XWindowAttributes outside;
            int x = 0;
            int y = 0;
            Window child = 0;
            const Window seen = seen_window(root);
            // Viewable: mapped, and so is every window it lies in. The place is the frame's:
            // while the window manager fits the window into its frame, the window may stand
            // for an instant at the frame's corner, which nobody sees. A window that changed
            // frames while it was asked about (shown or hidden meanwhile) is asked again.
            if (seen != 0 && XGetWindowAttributes(display, window, &inside) && inside.map_state == IsViewable &&
                XGetWindowAttributes(display, seen, &outside) &&
                XTranslateCoordinates(display, seen, root, 0, 0, &x, &y, &child) && seen_window(root) == seen) {
                const wxRect place(x, y, outside.width, outside.height);
                std::lock_guard<std::mutex> held(lock);
                if (places.empty() || places.back() != place)
                    places.push_back(place);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

t_x_window_watch::t_x_window_watch(std::uint64_t window) : state_(std::make_unique<t_state>())
{
    state_->display = open_own_display();
    state_->window = static_cast<Window>(window);
    if (state_->display != nullptr && window != 0)
        state_->thread = std::thread([state = state_.get()] { state->run(); });
}

t_x_window_watch::~t_x_window_watch()
{
    state_->stop = true;
    if (state_->thread.joinable())
        state_->thread.join();
    close_own_display(state_->display);
}

std::vector<wxRect> t_x_window_watch::take_places()
{
    std::lock_guard<std::mutex> held(state_->lock);
    std::vector<wxRect> taken;
    taken.swap(state_->places);
    return taken;
}

bool t_x_window_watch::seen() const
{
    std::lock_guard<std::mutex> held(state_->lock);
    return !state_->places.empty();
}

bool t_x_window_watch::watching() const
{
    return state_->thread.joinable();
}

}  // namespace gui_test
