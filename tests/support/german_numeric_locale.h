// The calling thread's numeric locale made German (decimal comma) for a test's scope: the number
// readers and writers must not follow the locale the program runs under.
#pragma once

#include <clocale>
#include <locale.h>

// The calling thread uses a German numeric locale (decimal comma) while this lives.
class t_german_numeric_locale {
public:
    t_german_numeric_locale()
    {
        locale_ = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
        if (locale_ != static_cast<locale_t>(0))
            previous_ = uselocale(locale_);
    }
    ~t_german_numeric_locale()
    {
        if (locale_ != static_cast<locale_t>(0)) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    t_german_numeric_locale(const t_german_numeric_locale&) = delete;
    t_german_numeric_locale& operator=(const t_german_numeric_locale&) = delete;
    bool available() const { return locale_ != static_cast<locale_t>(0); }

private:
    locale_t locale_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};
