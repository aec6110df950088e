#include "core/platform/c_locale.h"

namespace {

// Locale objects are created once and never freed: uselocale needs them to outlive every
// thread that may still hold them, and there are only two.
locale_t c_numeric_locale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

locale_t user_numeric_locale()
{
    static const locale_t locale = [] {
        // Start from the thread's current view so only the numeric category changes.
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        locale_t user = newlocale(LC_NUMERIC_MASK, "", base);
        if (user == nullptr)
            return base;  // the environment names a locale this system lacks
        return user;
    }();
    return locale;
}

}  // namespace

t_scoped_c_numeric_locale::t_scoped_c_numeric_locale() : previous_(uselocale(c_numeric_locale())) {}

t_scoped_c_numeric_locale::~t_scoped_c_numeric_locale() { uselocale(previous_); }

t_scoped_user_numeric_locale::t_scoped_user_numeric_locale() : previous_(uselocale(user_numeric_locale())) {}

t_scoped_user_numeric_locale::~t_scoped_user_numeric_locale() { uselocale(previous_); }
