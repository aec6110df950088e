/*
 * Keeps one process-wide sink that set_message_sink swaps and show_message calls, falling back to
 * standard error while it is empty.
 */
#include "core/message_sink.h"

#include <cstdio>
#include <utility>

namespace {

// Built on first use, so it is ready even during static initialisation.
t_message_sink& installed_sink()
{
    static t_message_sink sink;
    return sink;
}

}  // namespace

t_message_sink set_message_sink(t_message_sink sink)
{
    return std::exchange(installed_sink(), std::move(sink));
}

void show_message(const t_message& message)
{
    const t_message_sink& sink = installed_sink();
    if (sink) {
        sink(message);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
}
