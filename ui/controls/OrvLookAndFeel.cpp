/*
 * Maps typeface names to embedded fonts, building a typeface from them on each request. It also
 * sets the colour scheme of the framework widgets and overrides a few drawings: the menu bar,
 * table header columns and the caret. headerColumnLayout computes column geometry apart from
 * drawing, and drawTableHeaderColumn paints from that geometry. OrvSharedLookAndFeel keeps one
 * process-wide instance through a shared resource pointer. Its holder applies the colour scheme
 * and installs the look-and-feel as the framework default when created, and uninstalls it on
 * destruction only if it is still the default.
 */
#include "ui/controls/OrvLookAndFeel.h"
#include "OrvBinaryData.h"

// Matching ignores case for the first four names but is exact for the LCD face, so "electronic
// highway sign" falls through to the book face. Any unknown or empty name also gets dejavuBook.
OrvLookAndFeel::FontSlot OrvLookAndFeel::fontSlotForName (const juce::String& name)
{
    if (name.equalsIgnoreCase ("arial"))
        return FontSlot::arial;
    if (name.equalsIgnoreCase ("arialbolt"))
        return FontSlot::arialBlack;
    if (name.equalsIgnoreCase ("dejavubold") || name.equalsIgnoreCase ("verdana"))
        return FontSlot::dejavuBold;
    if (name == "Electronic Highway Sign")
        return FontSlot::lcd;
    return FontSlot::dejavuBook;
}

// Each slot maps to one compiled-in TrueType buffer. The dejavuBook case breaks out, so the book
// face also serves as the fallback after the switch.
OrvLookAndFeel::FontData OrvLookAndFeel::fontData (FontSlot slot) noexcept
{
    using namespace OrvBinaryData;
    switch (slot)
    {
        case FontSlot::arial: return { LiberationSansBold_ttf, (size_t) LiberationSansBold_ttfSize };
        case FontSlot::arialBlack: return { LatoBlack_ttf, (size_t) LatoBlack_ttfSize };
        case FontSlot::dejavuBold: return { DejaVuSansBold_ttf, (size_t) DejaVuSansBold_ttfSize };
        case FontSlot::lcd: return { DSEG14ClassicRegular_ttf, (size_t) DSEG14ClassicRegular_ttfSize };
        case FontSlot::dejavuBook: break;
    }
    return { DejaVuSans_ttf, (size_t) DejaVuSans_ttfSize };
}

// Builds the typeface from the in-memory font file, so no installed system font is looked up.
juce::Typeface::Ptr OrvLookAndFeel::createTypeface (FontSlot slot)
{
    const auto font = fontData (slot);
    return juce::Typeface::createSystemTypefaceFor (font.data, font.size);
}

juce::Typeface::Ptr OrvLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A new typeface at every call: the framework's typeface cache is the only cache.
    return createTypeface (fontSlotForName (font.getTypefaceName()));
}

// Both steps only set colours on this look-and-feel; components pick them up when they look up
// colours through it.
void OrvLookAndFeel::applyColourScheme()
{
    applyLabelColour();
    applyWidgetColours();
}

void OrvLookAndFeel::applyLabelColour()
{
    setColour (juce::Label::textColourId, juce::Colour (0x99a0a0a0));
}

void OrvLookAndFeel::applyWidgetColours()
{
    // Each entry pairs a colour identifier with an ARGB value; the loop below applies them in
    // order.
    static constexpr std::pair<int, juce::uint32> scheme[] = {
        { juce::PopupMenu::backgroundColourId, 0xff262323 },
        { juce::PopupMenu::textColourId, 0xffaaaaaa },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x80000000 },
        { juce::ResizableWindow::backgroundColourId, 0xff1c1c1e },
        { juce::ComboBox::backgroundColourId, 0xff121212 },
        { juce::ComboBox::textColourId, 0xffaaaaaa },
        { juce::ToggleButton::tickColourId, 0xff77ff77 },
        { juce::ToggleButton::textColourId, 0xffaaaaaa },
        { juce::TextButton::textColourOnId, 0xffaaffaa },
        { juce::TextButton::textColourOffId, 0xffaaaaaa },
        { juce::TextButton::buttonColourId, 0xff888888 },
        { juce::TextButton::buttonOnColourId, 0xff888888 },
        { juce::ScrollBar::backgroundColourId, 0xff868484 },
        { juce::ScrollBar::trackColourId, 0xff868484 },
        { juce::ScrollBar::thumbColourId, 0xff868484 },
        { juce::ListBox::backgroundColourId, 0xff121212 },
        { juce::ListBox::textColourId, 0xffaaaaaa },
        { juce::TableHeaderComponent::highlightColourId, 0xff262323 },
        { juce::TableHeaderComponent::textColourId, 0xffaaaaaa },
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::textColourId, 0xffaaaaaa },
        { juce::TextEditor::highlightColourId, 0x00262323 }, // invisible selection highlight
        { juce::TextEditor::highlightedTextColourId, 0xffaaaaaa },
        { juce::TextEditor::focusedOutlineColourId, 0x00aaaaaa },
    };
    for (const auto& [id, argb] : scheme)
        setColour (id, juce::Colour (argb));
}

// The caret is allocated with new and handed to the caller, which owns it; only its colour differs
// from the default.
juce::CaretComponent* OrvLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffffffff));
    return caret;
}

juce::Font OrvLookAndFeel::getPopupMenuFont()
{
    // Popup menus get a fixed font height of 22, whatever their options say.
    return juce::Font (22.0f, juce::Font::plain);
}

// A flat fill over the whole bar, drawn the same whether or not the mouse is over it.
void OrvLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRect (0, 0, width, height);
}

// Menus open inside whatever parent component their options name, and this is null when none is
// set.
juce::Component* OrvLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return options.getParentComponent();
}

// Example: width 200, height 30, sorted forwards. The text area starts as {20, 0, 160, 30}, and
// the strip is min(160, 15) = 15, so the text narrows to 145 and the arrow box becomes {167, 2,
// 11, 26}. Width 30 gives a zero-width text area and strip. Unsorted columns keep the full text
// area and an empty arrow box.
OrvLookAndFeel::HeaderColumnLayout OrvLookAndFeel::headerColumnLayout (int width, int height, int columnFlags)
{
    HeaderColumnLayout layout;
    layout.textArea = { 20, 0, juce::jmax (0, width - 40), juce::jmax (0, height) };
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        layout.sorted = true;
        layout.forwards = forwards;
        // The arrow strip is half the height wide, never wider than the text area, and the box
        // keeps a 2-pixel margin on every side; a height of 4 or less gives it no height.
        const int strip = juce::jmin (layout.textArea.getWidth(), height / 2);
        layout.textArea.setWidth (layout.textArea.getWidth() - strip);
        layout.arrowBox = { 20 + layout.textArea.getWidth() + 2, 2, juce::jmax (0, strip - 4), height > 4 ? height - 4 : 0 };
    }
    return layout;
}

void OrvLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                            const juce::String& columnName, int, int width, int height,
                                            bool, bool, int columnFlags)
{
    // The column background is the header highlight colour in every mouse state.
    g.fillAll (header.findColour (juce::TableHeaderComponent::highlightColourId));
    const auto layout = headerColumnLayout (width, height, columnFlags);
    if (layout.sorted)
    {
        juce::Path arrow;
        // A unit triangle on a flat base, with its apex above the base for forwards sorting and
        // below it for backwards. It is then scaled into the arrow box with its proportions kept.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, layout.forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (layout.arrowBox.toFloat(), true));
    }
    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    // The name resolves through getTypefaceForFont, so "dejavubold" gets the embedded DejaVu Sans
    // Bold; fitting to one line may squeeze or shorten a long column name.
    g.setFont (juce::Font ("dejavubold", 22.0f, juce::Font::bold));
    g.drawFittedText (columnName, layout.textArea, juce::Justification::centredLeft, 1);
}

// Runs whenever the shared holder is created, that is when an OrvSharedLookAndFeel appears while
// no other exists. The scheme is applied before the look-and-feel becomes the default.
OrvSharedLookAndFeel::Holder::Holder()
{
    lookAndFeel.applyColourScheme();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

// Runs when the last OrvSharedLookAndFeel goes. Clearing the default only while it is still this
// object leaves alone any look-and-feel installed since. It also stops the framework keeping a
// pointer to a look-and-feel about to be destroyed.
OrvSharedLookAndFeel::Holder::~Holder()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

OrvSharedLookAndFeel::OrvSharedLookAndFeel() = default;
OrvSharedLookAndFeel::~OrvSharedLookAndFeel() = default;
