// The analysis tables.
#pragma once

#include "analysis/project_state.h"
