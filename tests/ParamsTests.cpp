#include <gtest/gtest.h>
#include "processor/OrvCore.h"
#include "processor/ParamIds.h"

TEST (Params, BuildsAll)
{
    OrvCore core;
    EXPECT_EQ (core.getParameters().size(), 156);
}
