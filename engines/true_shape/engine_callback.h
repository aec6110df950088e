#pragma once
// A hook of the true-shape engine: a plain function and the user data it is called with.
// An unset function means "no hook"; calling an unset hook does nothing.

struct t_engine_callback {
    void (*function)(void* user_data) = nullptr;
    void* user_data = nullptr;

    bool is_set() const { return function != nullptr; }
    void operator()() const {
        if (function) function(user_data);
    }
};
