#pragma once

// A lower layer reaching up: the include check must refuse the second line.
#include "params/Shared.h"
#include "processor/Higher.h"
