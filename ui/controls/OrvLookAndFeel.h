#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's look-and-feel: the embedded fonts behind a fixed map of typeface names, the
// colours of the framework's own widgets, and a few drawing overrides. Message thread only.
class OrvLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // The embedded font files, by the role they play.
    enum class FontSlot
    {
        arial,       // "arial": scale and tick labels (Liberation Sans Bold)
        arialBlack,  // "arialbolt": the product name (a black-weight sans)
        dejavuBold,  // "dejavubold" and "verdana": nearly every caption (DejaVu Sans Bold)
        lcd,         // "Electronic Highway Sign", exact case: LCD read-outs (a segment face)
        dejavuBook   // everything else (DejaVu Sans Book)
    };

    static FontSlot fontSlotForName (const juce::String& typefaceName);
    static juce::Typeface::Ptr createTypeface (FontSlot slot);

    // The embedded TrueType file of a slot.
    struct FontData
    {
        const void* data;
        size_t size;
    };
    static FontData fontData (FontSlot slot) noexcept;

    // Sets the whole colour scheme of the framework widgets.
    void applyColourScheme();
    void applyLabelColour();
    void applyWidgetColours();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool, juce::MenuBarComponent&) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    // Geometry of a table header column: where its name goes and, when sorted, its sort arrow.
    struct HeaderColumnLayout
    {
        juce::Rectangle<int> textArea;
        juce::Rectangle<int> arrowBox; // empty when the column is not sorted
        bool sorted = false;
        bool forwards = false;
    };
    static HeaderColumnLayout headerColumnLayout (int width, int height, int columnFlags);
};

// One look-and-feel for the whole process, shared by every open editor. It is the framework's
// default while any holder exists and stops being the default when the last holder goes, so
// several instances in one host keep their fonts and the default is never deleted while set.
class OrvSharedLookAndFeel
{
public:
    OrvSharedLookAndFeel();
    ~OrvSharedLookAndFeel();

    OrvLookAndFeel& get() noexcept { return holder->lookAndFeel; }

private:
    struct Holder
    {
        Holder();
        ~Holder();
        OrvLookAndFeel lookAndFeel;
    };
    juce::SharedResourcePointer<Holder> holder;

    JUCE_DECLARE_NON_COPYABLE (OrvSharedLookAndFeel)
};
