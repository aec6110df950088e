#pragma once
// Numbers in XML and DXF files are always written and read with '.' as the decimal
// separator, whatever the user's locale. The ';'-separated files use the user's locale.
//
// Both guards switch the numeric locale of the calling thread only (uselocale), so an
// XML save on the GUI thread never changes how an engine thread formats numbers, and the
// thread's previous locale is restored when the guard ends. Guards nest.
#include <clocale>
#include <locale.h>

class t_scoped_c_numeric_locale {
public:
    t_scoped_c_numeric_locale();
    ~t_scoped_c_numeric_locale();
    t_scoped_c_numeric_locale(const t_scoped_c_numeric_locale&) = delete;
    t_scoped_c_numeric_locale& operator=(const t_scoped_c_numeric_locale&) = delete;

private:
    locale_t previous_;
};

// The user's numeric locale (LC_NUMERIC from the environment, "" in setlocale terms).
// Falls back to "C" when the environment names a locale that is not installed.
class t_scoped_user_numeric_locale {
public:
    t_scoped_user_numeric_locale();
    ~t_scoped_user_numeric_locale();
    t_scoped_user_numeric_locale(const t_scoped_user_numeric_locale&) = delete;
    t_scoped_user_numeric_locale& operator=(const t_scoped_user_numeric_locale&) = delete;

private:
    locale_t previous_;
};
