// Reaches up from the platform layer to the run.
#pragma once

#include "platform/failure.hpp"
#include "run/tool.hpp"
