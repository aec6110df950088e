#pragma once
// The hook pair is shared by every engine and lives in core.
#include "core/engine_callback.h"
