#pragma once

#include <juce_core/juce_core.h>
#include <cmath>
#include <cstdlib>
#include <string>

// A command-line number: the whole text must be one finite number.
inline bool parseNumber (const juce::String& text, double& result)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return false;
    result = value;
    return true;
}
