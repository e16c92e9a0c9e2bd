#pragma once

#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvButtons.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvIconButton.h"
#include "ui/controls/OrvKeyboardComponent.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSliderAttachment.h"
#include "ui/controls/OrvSwitches.h"
#include "ui/controls/PanelPalette.h"
#include "ui/editor/FrontPanelLayout.h"
#include "ui/editor/PanelBindings.h"
#include "ui/editor/PanelControls.h"
#include "ui/presets/PresetComponent.h"
#include <memory>

class OrvComponent;
class OrvCore;
class OrvLayerComponent;
class OrvPresetBrowserComponent;
class PresetBrowser;
class ServiceControlDialog;

// The whole front panel at its design size of 1614 x 1004: top bar, left column, bottom row,
// display, preset name box, keyboard panel and the two layer panels (one shown at a time), with
// the preset browser and the service dialog added only while open. Laid out once by initialise()
// in design units; the editor scales it as a whole. Message thread only.
class OrvScalableComponent : public juce::Component,
                             public juce::Button::Listener,
                             public juce::Slider::Listener,
                             public juce::Timer
{
public:
    static constexpr int designWidth = 1614;
    static constexpr int designHeight = 1004;

    explicit OrvScalableComponent (OrvCore& processor);
    ~OrvScalableComponent() override;

    // Builds, places and binds every control; starts the 500 ms timer. Called once, after the
    // editor has given the panel its design size.
    void initialise (OrvCore* processor, OrvComponent* editor);

    void paint (juce::Graphics&) override;
    void focusOfChildComponentChanged (FocusChangeType) override {}
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback() override;

    // Every control bound to a parameter: the front panel's own and those of both layer panels.
    PanelBindingList getAllBindings();

    OrvKeyboardComponent& getKeyboardPanel() noexcept { return keyboardPanel; }
    OrvDisplay& getDisplay() noexcept { return display; }
    OrvPresetBrowserComponent* getPresetBrowser() const noexcept { return presetBrowser.get(); }
    PresetBrowser* getPresetLoader() const noexcept { return presetLoader.get(); }
    ServiceControlDialog* getServiceDialog() const noexcept { return serviceDialog.get(); }
    OrvLayerComponent* getLayerPanel (int layer) const noexcept { return layer == 2 ? upperPanel.get() : lowerPanel.get(); }
    OrvLayerComponent* getShownLayerPanel() const noexcept;
    PresetComponent& getPresetBox() noexcept { return presetBox; }
    const juce::Label& getTuningNameLabel() const noexcept { return tuningNameLabel; }

    // The front panel's own controls and the parameters they drive: top bar, left column, bottom row.
    PanelBindingList getOwnBindings() const;

    // The front panel's own controls, built from the tables of FrontPanelLayout: the control at an
    // index of FrontPanelLayout::TopBar, LeftColumn or BottomRow.
    juce::Component& getTopBarControl (size_t index) const { return topBar[index]; }
    juce::Component& getLeftColumnControl (size_t index) const { return leftColumn[index]; }
    juce::Component& getBottomRowControl (size_t index) const { return bottomRow[index]; }

    // The product name in the logo face, at most as wide as the left column (x 18 to the rule).
    static const char* const logoText;
    static constexpr int logoMaxWidth = 270;
    static juce::Font logoFont();

    // The band painted behind the layer knob row, from the upper layer's pan knob.
    static juce::Rectangle<int> knobRowBand (juce::Rectangle<int> panKnob, int panelWidth);

    // The icon buttons and the service buttons, for the actions and their tests.
    enum class Action { file, save, undo, redo, serviceMode, serviceLock, load, copy, paste };
    juce::Button& getActionButton (Action) noexcept;

    // Layer clipboard: the shown layer's parameters as XML text, and applying such a text to the
    // shown layer. Applying returns false when the text is not a layer; then nothing changes.
    juce::String createLayerClipboardText() const;
    bool applyLayerClipboardText (const juce::String& text);

private:
    void buildTopBar();
    void buildPresetBox (OrvComponent* editor);
    void buildLeftColumn();
    void buildBottomRow();
    void buildKeyboardArea();
    void showPresetBrowser (bool currentLayerOnly);
    void setServiceMode (bool on);
    void refreshServiceRows();

    static void addRange (PanelControls& controls, const std::vector<FrontPanelLayout::Control>& table, size_t from,
                          size_t to);

    // Members in the order the panel builds and tears them down.
    juce::Label tuningNameLabel;
    PresetComponent presetBox;
    std::unique_ptr<OrvPresetBrowserComponent> presetBrowser;
    OrvDisplay display;
    OrvKeyboardComponent keyboardPanel;

    // The tables the controls were built from (their texts are painted around them), then the
    // controls with their attachments.
    std::vector<FrontPanelLayout::Control> topBarTable, leftColumnTable, bottomRowTable;
    PanelControls topBar, leftColumn, bottomRow;

    std::unique_ptr<OrvLayerComponent> lowerPanel, upperPanel;
    std::unique_ptr<PresetBrowser> presetLoader;
    PanelPalette palette;
    bool programNameChanged = false;
    OrvCore* core = nullptr;
    std::unique_ptr<ServiceControlDialog> serviceDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvScalableComponent)
};
