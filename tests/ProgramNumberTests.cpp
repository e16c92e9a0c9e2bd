#include <gtest/gtest.h>
#include "params/ProgramXml.h"

TEST (ProgramNumbers, LeadingNumberOrAbsent)
{
    struct Case
    {
        const char* text;
        bool present;
        double value;
    };
    const Case cases[] = {
        { "0.5", true, 0.5 },
        { " +0.25", true, 0.25 },
        { "-1.5e-2", true, -0.015 },
        { ".75xyz", true, 0.75 },
        { "0,5", true, 0.0 },        // a decimal comma is not a decimal point, whatever the locale
        { "abc", true, 0.0 },        // not a number: 0
        { "nan", false, 0.0 },
        { "-inf", false, 0.0 },
        { "1e400", false, 0.0 },     // out of range
        { "1e13888888889", false, 0.0 }, // an exponent that overflows integer arithmetic
    };
    for (const auto& c : cases)
    {
        const auto parsed = ProgramXml::parseNumber (c.text);
        EXPECT_EQ (parsed.has_value(), c.present) << c.text;
        if (parsed.has_value() && c.present)
        {
            EXPECT_DOUBLE_EQ (*parsed, c.value) << c.text;
        }
    }
}
