#pragma once

#include "ui/editor/PanelControls.h"
#include "ui/editor/SectionGeometry.h"
#include <vector>

// The control tables of a layer's filter, amplifier and envelope sections (HPF, VCF, VCA, ENV-1
// and ENV-2): each control with its parameter, bounds in the section's own coordinates and the
// decorations painted around it. Pure data; the section components build and paint from it.

enum class FaderScaleKind
{
    none,
    unipolar, // "10", "5", "0"
    bipolar   // "10", "0", "-10"
};

// Which sides of a fader scale carry its numbers.
enum class ScaleNumbers
{
    none, // ticks only
    left,
    right,
    both
};

// An arrow pointing at a control from a small labelled tag.
struct ArrowTag
{
    const char* text = "";
    bool fromBelow = true;
    float yShift = 0.0f;
    float extraLength = 0.0f;
};

struct SectionControl
{
    ControlEntry control;
    const char* caption = "";
    FaderScaleKind scale = FaderScaleKind::none;
    ScaleNumbers numbers = ScaleNumbers::none;
    bool scaleSpansNext = false; // the scale runs on across the next control of the table
    const char* switchTop = nullptr; // captions above and below a switch
    const char* switchBottom = nullptr;
    bool arrowUp = true; // an arrow from under the title bar up into it, at the control's centre
    std::vector<ArrowTag> tags;
};

struct SectionLayout
{
    juce::String title;
    float plateWidth = 0.0f;
    std::vector<SectionControl> controls;
};

SectionLayout hpfSectionLayout();
SectionLayout vcfSectionLayout();
SectionLayout vcaSectionLayout();
// Envelope "1" or "2" of a layer; its controls bind base + envelope digit + layer digit.
SectionLayout envelopeSectionLayout (const juce::String& envelopeNumber);

// The layout's controls as the table a section builds them from, in the same order.
std::vector<ControlEntry> controlTableOf (const SectionLayout& layout);

namespace SectionGeometry
{
// The VCF's envelope-source connector: from just under the envelope fader across to the source
// switch and up beside it, and the arrow from there up into the fader.
struct SourceConnector
{
    juce::Path path;
    float arrowX = 0, arrowStartY = 0, arrowEndY = 0;
};
SourceConnector vcfSourceConnector (juce::Rectangle<int> envelopeFader, juce::Rectangle<int> sourceSwitch);
} // namespace SectionGeometry
