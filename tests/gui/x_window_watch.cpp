#include "tests/gui/x_window_watch.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// A CARDINAL or UTF8_STRING property of `window`, as raw bytes; empty when it has none.
std::string property_bytes(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string bytes;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && actual == type)
        bytes.assign(reinterpret_cast<const char*>(data), items * static_cast<unsigned long>(format / 8));
    if (data != nullptr)
        XFree(data);
    return bytes;
}

Window find_titled(Display* display, Window window, pid_t pid, const std::string& title, int depth)
{
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom name_atom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool ours = false;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && items == 1)
        ours = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data != nullptr)
        XFree(data);
    if (ours && property_bytes(display, window, name_atom, utf8) == title)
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

}  // namespace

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
