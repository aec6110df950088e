#pragma once
// Messages for the user from code that has no windows.
//
// Headless code (the measure parsers, later the run's reports) hands a message to the one
// installed sink; the GUI installs a sink at start-up that shows a modal message box, and
// tests install one that records what would have been shown. Without a sink the message
// goes to standard error, so nothing is lost in a batch run.
//
// Thread rule: install sinks and show messages on the GUI thread only (the sink is a
// plain global, like the message boxes it stands for).
#include <cstdint>
#include <functional>
#include <string>

// Buttons and placement of a message box; the GUI maps them to its toolkit's flags.
enum t_message_style : uint32_t {
    k_message_ok = 1u << 0,      // one OK button
    k_message_centre = 1u << 1,  // centred on the screen (no parent window)
};

struct t_message {
    std::string caption;  // UTF-8, e.g. "Message"
    std::string text;     // UTF-8
    uint32_t style = k_message_ok | k_message_centre;
};

using t_message_sink = std::function<void(const t_message&)>;

// Installs `sink` (an empty one restores the standard-error fallback) and returns the sink
// that was installed before.
t_message_sink set_message_sink(t_message_sink sink);

// Hands the message to the installed sink; returns when the sink returns (a modal box has
// been closed).
void show_message(const t_message& message);

// Installs a sink for the lifetime of the guard and puts the previous one back afterwards.
class t_scoped_message_sink {
public:
    explicit t_scoped_message_sink(t_message_sink sink) : previous_(set_message_sink(std::move(sink))) {}
    ~t_scoped_message_sink() { set_message_sink(std::move(previous_)); }
    t_scoped_message_sink(const t_scoped_message_sink&) = delete;
    t_scoped_message_sink& operator=(const t_scoped_message_sink&) = delete;

private:
    t_message_sink previous_;
};
