#pragma once

#include "ui/controls/OrvDisplayInterfaces.h"
#include "ui/controls/OrvDisplayModel.h"
#include <array>
#include <memory>

class OrvCore;

// The LCD-style parameter display: the program name on top, then the display name and the value
// text of the parameter last touched. Reports only store what they are told and mark the display
// dirty; a 100 ms timer turns them into text and repaints, so any number of reports between two
// ticks costs one rebuild. The program name line follows the model on every tick.
// Message thread only.
class OrvDisplay : public OrvDisplayParemterChangedCallback,
                   public juce::Component,
                   public juce::Timer
{
public:
    // A display for this processor; the processor must outlive it.
    explicit OrvDisplay (OrvCore& processor);
    // A display over any model (not owned; it must outlive the display).
    explicit OrvDisplay (OrvDisplayModel& model);
    ~OrvDisplay() override;

    // Makes this parameter the shown one, with this value.
    void parameterTouched (juce::String parameterId, float value) override;
    // Shows a title and text that belong to no parameter.
    void showText (juce::String title, juce::String text) override;
    // Takes the value only when the identifier is the shown one.
    void parameterValueChanged (juce::String parameterId, float value) override;

    // The value line becomes the text, the title line the name followed by ":".
    void setLines (const juce::String& name, const juce::String& text);

    void timerCallback() override;
    void paint (juce::Graphics&) override;

    // The processor the display was built for, null when it was built on a bare model; the
    // panels take the parameter tree state through it.
    OrvCore* getProcessor() const noexcept { return processor; }

    const juce::String& getValueLine() const noexcept { return valueLine; }
    const juce::String& getTitleLine() const noexcept { return titleLine; }
    const juce::String& getShownProgramName() const noexcept { return shownProgramName; }
    const juce::String& getParameterId() const noexcept { return parameterId; }
    float getValue() const noexcept { return value; }
    bool isDirty() const noexcept { return dirty; }
    // How often the display asked to be repainted since it was built.
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

    // Paint recipe ----------------------------------------------------------------------------
    static constexpr juce::uint32 backgroundArgb = 0xff1c1c1e;
    static constexpr juce::uint32 textArgb = 0xff333231;
    static constexpr int glowRadius = 30;

    // The glow colour of the LCD face (0xff5b7350); its darker shade fills the whole display.
    static juce::Colour lcdColour();
    static juce::Colour lcdFillColour();
    // The rounded rectangle whose glow is the LCD face.
    static juce::Rectangle<float> faceArea (int width, int height);

    struct Line
    {
        juce::String text;
        float fontHeight;
        juce::Rectangle<int> area;
        juce::Justification justification;
    };
    // The three lines as drawn: the title line is drawn upper-cased.
    static std::array<Line, 3> layoutLines (const juce::String& programName, const juce::String& titleLine,
                                            const juce::String& valueLine, int width);
    static juce::Font lineFont (float height);

private:
    OrvDisplay (std::unique_ptr<OrvDisplayModel> owned, OrvCore* processor);
    void start();
    void requestRepaint();

    std::unique_ptr<OrvDisplayModel> ownedModel;
    OrvDisplayModel& model;

    juce::String valueLine;
    juce::String titleLine;
    juce::String shownProgramName;
    bool dirty = false;
    juce::String parameterId;
    float value = 0.0f;
    OrvCore* processor = nullptr;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDisplay)
};
