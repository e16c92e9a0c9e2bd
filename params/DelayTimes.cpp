#include "params/DelayTimes.h"

#include <cmath>

namespace
{
struct SyncRow
{
    const char* label;
    float value;
};

// Value = 60 x note length in whole notes; dotted rows hold three quarters of the straight value
// of the same label.
constexpr SyncRow syncTable[] = {
    { "1/16", 3.75f },        { "1/16T", 2.4999998f }, { "1/8.", 5.625f },  { "1/8", 7.5f },
    { "1/8T", 4.9999995f },   { "1/4.", 11.25f },      { "1/4", 15.0f },    { "1/4T", 9.999999f },
    { "1/2.", 22.5f },        { "1/2", 30.0f },        { "1/2T", 19.999998f }, { "1/1.", 45.0f },
    { "1/1", 60.0f },         { "1/1T", 39.999996f },  { "2/1.", 90.0f },   { "2/1", 120.0f },
    { "2/1T", 79.99999f },    { "4/1.", 180.0f },      { "4/1", 240.0f },   { "4/1T", 159.99998f },
    { "8/1.", 360.0f },
};
} // namespace

namespace DelayTimes
{
juce::String getSyncedDelayTime (float& value)
{
    const float row = std::floor (20.0f * value + 0.5f);
    if (! (row >= 0.0f && row <= 20.0f))
        return {};
    const auto& entry = syncTable[(int) row];
    value = entry.value;
    return entry.label;
}

float freeTimeFraction (float v) noexcept
{
    return (std::exp (2.9957323f * v) - 1.0f) / 19.0f * 0.99f + 0.01f;
}
} // namespace DelayTimes
