#pragma once
// Runs a test under a named numeric locale on this thread only (uselocale), as the shape
// dialogs run under the user's: "C" or "de_DE.UTF-8" (decimal comma).
#include <clocale>
#include <string>

#include <locale.h>

class t_thread_numeric_locale {
public:
    explicit t_thread_numeric_locale(const std::string& name)
    {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        locale_ = newlocale(LC_NUMERIC_MASK, name.c_str(), base);
        if (locale_ == nullptr) {
            freelocale(base);
            return;
        }
        previous_ = uselocale(locale_);
    }
    ~t_thread_numeric_locale()
    {
        if (locale_ == nullptr)
            return;
        uselocale(previous_);
        freelocale(locale_);
    }
    t_thread_numeric_locale(const t_thread_numeric_locale&) = delete;
    t_thread_numeric_locale& operator=(const t_thread_numeric_locale&) = delete;

    // False when the locale is not installed (the install script generates de_DE.UTF-8).
    bool active() const { return locale_ != nullptr; }

private:
    locale_t locale_ = nullptr;
    locale_t previous_ = nullptr;
};
