#pragma once

#include "ui/controls/PanelPalette.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The decorations that the front panel, the layer panel and the section panels draw around their
// controls: title bars, captions, scales, arrows, brackets and waveform symbols. Each routine
// draws into the calling component's paint, in its coordinates, placed from the bounds of the
// child controls it decorates. Message thread only; no state is kept between calls.
//
// A routine leaves the last colour and font it set on the context, and panels rely on that: some
// draw their next path in the colour the routine left current. The waveform symbols draw in the
// context's current colour. Captions are fitted into their boxes on at most two lines; a "\n" in
// a caption is a line break. Fonts are asked for by typeface name ("dejavubold", "arial"), which
// the look-and-feel maps to the embedded faces.
//
// The first five routines take the calling panel's palette and read colours 1, 2, 4 and 6 of it.

// Title bar of a section panel, 40 high at y 0, with the title on a plate of the given width.
void drawPanelHeader (const PanelPalette&, juce::Graphics&, const juce::String& title, float x, float width,
                      float plateWidth);

// A 7-tick scale beside a fader, or across a group from the first fader to the right edge of the
// second. Captions label ticks 0, 3 and 6 on either side, or both, or neither. A middle caption
// of exactly "0" draws the middle tick amber.
void drawFaderScale (const PanelPalette&, juce::Graphics&, const juce::Component& fader,
                     const juce::String& top, const juce::String& middle, const juce::String& bottom,
                     bool captionsLeft, bool captionsRight, const juce::Component* secondFader = nullptr);

// An arrow pointing at a control, with a small labelled tag at its tail: from below it starts at
// the control's bottom edge (plus the shifts) and points up; otherwise it starts at the top edge
// and points down. The arrow is 12 long plus the extra length.
void drawTaggedArrow (const PanelPalette&, juce::Graphics&, const juce::String& tag,
                      const juce::Component& control, bool fromBelow, float xShift, float yShift,
                      float extraLength);

// A bracket with a title plate over a row of 48-wide LED buttons and one caption per button, over
// the buttons or under the row. Draws nothing when there are no captions.
void drawButtonRowCaptions (const PanelPalette&, juce::Graphics&, const juce::Component& row, float plateWidth,
                            const juce::String& title, const juce::StringArray& captions, bool captionsAbove);

// A bracket with a title plate under a row of cellCount 48-wide cells. Draws nothing for no cells.
void drawControlBracketTitle (const PanelPalette&, juce::Graphics&, const juce::Component& row,
                              const juce::String& title, int cellCount);

// A caption centred over a control, 4 above it when raise is 0; shift moves it to the right.
void drawControlCaption (juce::Graphics&, const juce::Component& control, const juce::String& text,
                         juce::Colour colour, int raise, int shift);

// A vertical arrow from start y to end y with a filled head at the end; a zero-length arrow points down.
void drawArrow (juce::Graphics&, float x, float startY, float endY, juce::Colour colour);

// Captions above and below a switch.
void drawSwitchCaptions (juce::Graphics&, const juce::Component& control, const juce::String& topText,
                         const juce::String& bottomText, juce::Colour colour);

// Radial ticks around a square knob. Step count 4 (four-position knobs): four thin ticks, the
// captions are ignored. Any other step count: eleven ticks and the two end captions.
void drawKnobScale (juce::Graphics&, const juce::Component& knob, juce::Colour colour, int stepCount,
                    const juce::String& leftCaption, const juce::String& rightCaption);

// Waveform symbols in the current colour, each within 14 x 7 from (x, y).
void drawSineIcon (juce::Graphics&, float x, float y);
void drawWaveIconA (juce::Graphics&, float x, float y); // sawtooth
void drawWaveIconB (juce::Graphics&, float x, float y); // pulse of variable width
void drawWaveIconC (juce::Graphics&, float x, float y); // square

// A caption in a 100 x 20 box centred on centre x, from top y down.
void drawCaptionAt (juce::Graphics&, const juce::String& text, float centreX, float topY, juce::Colour colour);

// Four captions beside a four-position switch, texts from top to bottom.
void drawFourCaptions (juce::Graphics&, const juce::Component& control, const juce::StringArray& texts,
                       juce::Colour colour);

// A bracket joining two side-by-side controls from above, its text in a gap of the given width.
void drawBracketOverControls (juce::Graphics&, const juce::Component& first, const juce::Component& second,
                              float gapWidth, const juce::String& text, juce::Colour colour);
