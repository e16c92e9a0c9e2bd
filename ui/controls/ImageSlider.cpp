/*
 * Draws the vertical fader from two cached images and routes mouse drags through FaderDragLogic.
 * resized configures the slider, with the configuring flag blocking re-entry, then re-renders both
 * images. paint only blits them, the thumb at FaderGeometry::thumbTop. mouseDown records the start
 * value; mouseDrag either sets the fine value itself or passes on to the framework's drag and then
 * snaps.
 */
#include "ui/controls/ImageSlider.h"

#include "ui/controls/FaderGeometry.h"

namespace
{
// ARGB values: the two shadow colours are translucent and the rest opaque.
const juce::Colour slotShadowColour { 0x88000000 };
const juce::Colour slotOutlineColour { 0xff232323 };
const juce::Colour slotInsideColour { 0xff010101 };
const juce::Colour thumbShadowColour { 0x77000000 };
const juce::Colour capLightColour { 0xff666666 };
const juce::Colour capDarkColour { 0xff444444 };
const juce::Colour faceEdgeColour { 0xff222222 };
const juce::Colour faceMiddleColour { 0xff343333 };
const juce::Colour gripEdgeColour { 0xffdddddd };
const juce::Colour gripMiddleColour { 0xffaaaaaa };
constexpr float cornerSize = 2.0f;

// DropShadow::drawForPath takes a path, so the shadows follow the square-cornered rectangle rather
// than the rounded fill.
juce::Path rectanglePath (juce::Rectangle<float> area)
{
    juce::Path path;
    path.addRectangle (area);
    return path;
}

// A gradient along the thumb's diagonal that is lighter or darker in the middle than at its ends.
juce::ColourGradient thumbBand (juce::Colour ends, juce::Colour middle)
{
    // The same colour sits at both ends with the middle colour at 0.5, running linearly from (8,
    // 0) to (40, 16).
    juce::ColourGradient gradient (ends, FaderGeometry::thumbShadeStart(),
                                   ends, FaderGeometry::thumbShadeEnd(), false);
    gradient.addColour (0.5, middle);
    return gradient;
}
} // namespace

void ImageSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportHover (this);
}

void ImageSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);
    // The start value is read after the framework's own mouse-down handling, so it is the value
    // that handling leaves.
    dragLogic.begin ((float) getValue());
}

void ImageSlider::mouseDrag (const juce::MouseEvent& e)
{
    // While the drag logic returns a value, the framework's drag is skipped for that event, so
    // only one of them moves the value at a time.
    if (const auto fineValue = dragLogic.drag (e.position - e.mouseDownPosition))
    {
        setValue (*fineValue, juce::sendNotificationSync);
        return;
    }

    juce::Slider::mouseDrag (e); // does nothing while the fader or a parent is disabled

    // Snapping runs after the framework's drag has set its value. With 4 steps, 0.6 becomes round
    // (2.4) / 4 = 0.5.
    if (e.mods.isShiftDown() && getSteps() > 0)
        setValue (dragLogic.snap (getValue()), juce::sendNotificationSync);
}

void ImageSlider::paint (juce::Graphics& g)
{
    if (trackImage.isValid())
        g.drawImageAt (trackImage, 0, 0);

    if (thumbImage.isValid())
        g.drawImageAt (thumbImage, 0, FaderGeometry::thumbTop (getHeight(), (float) getValue()));
}

void ImageSlider::resized()
{
    // Changing the text box or style makes the framework lay the slider out again, which calls
    // resized() from inside configure(): those inner calls have nothing to add.
    if (configuring)
        return;

    {
        // The setter puts configuring back to its old value when the block ends, so later resizes
        // configure again.
        const juce::ScopedValueSetter<bool> inConfigure (configuring, true);
        configure();
    }

    // The base layout and the images follow configure() so that they see the style just set.
    juce::Slider::resized();
    renderImages();
}

void ImageSlider::configure()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    setRange (0.0, 1.0, 0.001);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (dragSensitivity);
    setWantsKeyboardFocus (false);
}

void ImageSlider::renderImages()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Both images are cleared first, so a fader sized to nothing keeps no stale images and paint's
    // validity checks draw nothing.
    trackImage = {};
    thumbImage = {};

    // Images of no area are not allowed: a fader without one simply draws nothing.
    if (width <= 0 || height <= 0)
        return;

    trackImage = juce::Image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (trackImage);
        const auto outline = FaderGeometry::slotOutline (height);
        // The slot's shadow has radius 8 and no offset; the thumb's is shifted 4 pixels right and
        // down.
        juce::DropShadow (slotShadowColour, 8, {}).drawForPath (g, rectanglePath (outline));
        g.setColour (slotOutlineColour);
        g.fillRoundedRectangle (outline, cornerSize);
        g.setColour (slotInsideColour);
        g.fillRoundedRectangle (FaderGeometry::slotInside (height), cornerSize);
    }

    thumbImage = juce::Image (juce::Image::ARGB, width, FaderGeometry::thumbImageHeight, true);
    {
        juce::Graphics g (thumbImage);
        const auto cap = FaderGeometry::thumbCap();
        juce::DropShadow (thumbShadowColour, 8, { 4, 4 }).drawForPath (g, rectanglePath (cap));
        // The final true makes this gradient radial from the shade start outward, unlike the
        // linear bands of the face and grip.
        g.setGradientFill (juce::ColourGradient (capLightColour, FaderGeometry::thumbShadeStart(),
                                                 capDarkColour, FaderGeometry::thumbShadeEnd(), true));
        g.fillRoundedRectangle (cap, cornerSize);
        g.setGradientFill (thumbBand (faceEdgeColour, faceMiddleColour));
        g.fillRoundedRectangle (FaderGeometry::thumbFace(), cornerSize);
        g.setGradientFill (thumbBand (gripEdgeColour, gripMiddleColour));
        g.fillRect (FaderGeometry::thumbGrip());
    }
}
