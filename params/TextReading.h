#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Reading a typed text back into a parameter value, the way the parameter writes its values.
//
// Hosts let a user type a value into a parameter's box and hand the plug-in that text. The user
// types what the parameter shows ("5.00", "0.0 Cents", "WHOLE"), so the text is read through the
// parameter's own value-to-text function rather than as a number in range units: the reading can
// never disagree with what is shown, and no second table of texts is kept.
//
// The function is taken to show each text over one run of values, and numbers that rise or fall
// with the value; every parameter of this plug-in does. What a typed text gives:
// - a text the parameter shows, letter case and white space aside: a value that shows that text;
// - a number, with or without the unit the parameter shows after its numbers ("0 cents", "-2"):
//   a value that shows the nearest shown number, the nearer end when it lies past the shown range
//   ("inf" and "-inf" among them);
// - where the function shows no numbers (names only), "inf" and "-inf" give the range's ends;
// - anything else (no number, an unknown name or unit, "nan", an empty text): the current value.
// Of the values that show the text it leads to, the current one is kept when it is among them,
// else a whole number in range units when one lies there, else the middle of the run: "ON" gives
// 1, "SPLIT" 0.5 and "5" voices 4.
//
// A reading calls the text function up to several hundred times; it keeps nothing between calls.
namespace TextReading
{
using TextOf = std::function<juce::String (float)>;

// The value from 0 to `maximum` that `typed` names, for a parameter at `current` whose value v
// shows as textOf (v); `current` when it names none.
float valueForText (const juce::String& typed, float maximum, float current, const TextOf& textOf);
} // namespace TextReading
