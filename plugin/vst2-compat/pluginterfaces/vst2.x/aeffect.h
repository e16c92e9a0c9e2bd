// The VST 2.4 plug-in interface for the framework's VST2 adapter and hosting: see fst_bridge.h.
#pragma once
#include "fst_bridge.h"
