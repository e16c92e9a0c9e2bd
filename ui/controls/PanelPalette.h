#pragma once

#include <juce_graphics/juce_graphics.h>

// The six panel colours. Panels and several controls hold a copy by value. They are named by
// number from 1 ("palette colour 1") or by index from 0 (c0): palette colour 5 is c4.
struct PanelPalette
{
    juce::Colour c0 { 0xff211f1e }; // colour 1: panel backgrounds, dark rules, text on lit buttons
    juce::Colour c1 { 0xffaa9999 }; // colour 2: knob scales and arrows
    juce::Colour c2 { 0xffbbaaaa }; // colour 3: control captions, front-panel separators
    juce::Colour c3 { 0xffb5b4b1 }; // colour 4: header titles, fader ticks, brackets, unlit captions
    juce::Colour c4 { 0xff989898 }; // colour 5: light button colour, icons, keyboard panel
    juce::Colour c5 { 0xff96371a }; // colour 6: section header bars, arrow tag plates

    // Entry by index 0..5 (c0..c5); out-of-range indexes give c0.
    juce::Colour operator[] (int index) const noexcept
    {
        switch (index)
        {
            case 1: return c1;
            case 2: return c2;
            case 3: return c3;
            case 4: return c4;
            case 5: return c5;
            default: return c0;
        }
    }
};
