#pragma once
// Every place a window of this program takes on the screen while it is viewable, as the X server
// has it. A thread of its own asks the server, over a connection of its own, about once a
// millisecond, so a place a window holds for a few milliseconds only (shown at one place and
// moved at once) is seen as the user sees it flash by. The toolkit's own idea of a window's
// place is no witness here: it is what the program asked for, not where the window stands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/gdicmn.h>

namespace gui_test {

// The X window of process `pid` whose title (_NET_WM_NAME, UTF-8) is `title`, shown or hidden;
// 0 when there is none.
std::uint64_t x_window_titled(pid_t pid, const std::string& title);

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
