#include "settings/app_state.h"

t_app_state* g_app_state = nullptr;
