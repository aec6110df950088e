#pragma once
// An engine hook: a plain function and the user data it is called with. The engines call their
// hooks with the user data alone. An unset function means "no hook"; calling it does nothing.

struct t_engine_callback {
    void (*function)(void* user_data) = nullptr;
    void* user_data = nullptr;

    bool is_set() const { return function != nullptr; }
    void operator()() const {
        if (function) function(user_data);
    }
};
