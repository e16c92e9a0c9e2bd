/*
 * Drives a three-line display from a model that a 100 ms timer polls. parameterTouched,
 * parameterValueChanged and showText only store what to show and set a dirty flag. On the next
 * tick, timerCallback gets the parameter's name and value text through the model and repaints, and
 * it also repaints when the model's program name changes. paint draws a background, a glowing face
 * and the three lines from layoutLines. The model is either borrowed by reference or owned through
 * the unique_ptr constructor.
 */
#include "ui/controls/OrvDisplay.h"

namespace
{
constexpr int tickMilliseconds = 100;
constexpr int maximumValueTextLength = 20;
constexpr int maximumNameLength = 50;
} // namespace

// Builds a model over the core, owns it and keeps the core pointer.
OrvDisplay::OrvDisplay (OrvCore& core)
    : OrvDisplay (std::make_unique<OrvCoreDisplayModel> (core), &core)
{
}

OrvDisplay::OrvDisplay (OrvDisplayModel& m)
    : model (m)
{
    start();
}

// model binds to *ownedModel during initialisation, so ownedModel must be declared before model; a
// borrowed model leaves the processor pointer null.
OrvDisplay::OrvDisplay (std::unique_ptr<OrvDisplayModel> owned, OrvCore* core)
    : ownedModel (std::move (owned)),
      model (*ownedModel),
      processor (core)
{
    start();
}

OrvDisplay::~OrvDisplay()
{
    // Stops the tick in the destructor body, before the members go away.
    stopTimer();
}

void OrvDisplay::start()
{
    // Opaque, since paint fills every pixel with the background first.
    setOpaque (true);
    startTimer (tickMilliseconds);
}

void OrvDisplay::parameterTouched (juce::String id, float newValue)
{
    parameterId = id;
    value = newValue;
    // Only marks the display dirty; the lines are rebuilt on the next tick, so several touches
    // within 100 ms cost one lookup.
    dirty = true;
}

void OrvDisplay::showText (juce::String title, juce::String text)
{
    // Clearing the identifier stops the next tick from replacing these lines with a parameter's.
    parameterId = {};
    setLines (title, text);
    dirty = true;
}

void OrvDisplay::parameterValueChanged (juce::String id, float newValue)
{
    // Changes to any parameter other than the one last touched are dropped.
    if (id != parameterId)
        return;
    value = newValue;
    dirty = true;
}

void OrvDisplay::setLines (const juce::String& name, const juce::String& text)
{
    valueLine = text;
    // The title always ends with a colon added here.
    titleLine = name + ":";
}

void OrvDisplay::timerCallback()
{
    if (dirty)
    {
        dirty = false;
        // An identifier nothing answers to keeps the lines it had; the display still repaints.
        if (parameterId.isNotEmpty())
            if (auto* parameter = model.findParameter (parameterId))
                setLines (parameter->getName (maximumNameLength),
                          parameter->getText (value, maximumValueTextLength));
        requestRepaint();
    }

    // Polled on every tick whatever the dirty flag says, so a program change shows within 100 ms
    // without any notification.
    auto programName = model.getProgramName();
    if (programName != shownProgramName)
    {
        shownProgramName = programName;
        requestRepaint();
    }
}

void OrvDisplay::requestRepaint()
{
    // A tick that finds both a dirty flag and a new program name makes two requests.
    ++repaintRequests;
    repaint();
}

juce::Colour OrvDisplay::lcdColour()
{
    // A fixed blend: the LCD base colour moved 0.3 of the way towards the background.
    return juce::Colour (0xff779966).interpolatedWith (juce::Colour (backgroundArgb), 0.3f);
}

juce::Colour OrvDisplay::lcdFillColour()
{
    return lcdColour().darker (0.1f);
}

juce::Rectangle<float> OrvDisplay::faceArea (int width, int height)
{
    // A 10-pixel inset on every side, clamped at 0.
    return { 10.0f, 10.0f, (float) juce::jmax (0, width - 20), (float) juce::jmax (0, height - 20) };
}

std::array<OrvDisplay::Line, 3> OrvDisplay::layoutLines (const juce::String& programName,
                                                         const juce::String& title,
                                                         const juce::String& valueText, int width)
{
    // Every line gets an area 100 high whatever the display's height; the paint clips it.
    const int lineWidth = juce::jmax (0, width - 20);
    // The lines start at fixed offsets from the top (5, 30 and 45); the value is right-aligned
    // under the left-aligned program name and title.
    return { { { programName, 24.0f, { 10, 5, lineWidth, 100 }, juce::Justification::topLeft },
               { title.toUpperCase(), 18.0f, { 10, 30, lineWidth, 100 }, juce::Justification::topLeft },
               { valueText, 26.0f, { 10, 45, lineWidth, 100 }, juce::Justification::topRight } } };
}

juce::Font OrvDisplay::lineFont (float height)
{
    return juce::Font ("dejavubold", height, juce::Font::bold).withHorizontalScale (0.9f);
}

void OrvDisplay::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (backgroundArgb));
    g.setColour (lcdFillColour());
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    const auto face = faceArea (w, h);
    juce::Path facePath;
    facePath.addRoundedRectangle (face.getX(), face.getY(), face.getWidth(), face.getHeight(), 5.0f, 5.0f,
                                  true, true, true, true);
    // With no offset the blur spreads evenly round the face, giving a glow instead of a cast
    // shadow.
    juce::DropShadow (lcdColour(), glowRadius, {}).drawForPath (g, facePath);

    g.setColour (juce::Colour (textArgb));
    // The program name is the one the last tick stored, not a fresh read from the model, so paint
    // and the change check agree.
    for (const auto& line : layoutLines (shownProgramName, titleLine, valueLine, w))
    {
        g.setFont (lineFont (line.fontHeight));
        g.drawText (line.text, line.area, line.justification, false);
    }
}
