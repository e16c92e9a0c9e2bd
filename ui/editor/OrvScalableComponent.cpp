#include "ui/editor/OrvScalableComponent.h"
#include "engine/SynthEngine.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "ui/controls/OrvIcons.h"
#include "ui/editor/OrvComponent.h"
#include "ui/editor/OrvLayerComponent.h"
#include "ui/editor/ServiceControlDialog.h"
#include "ui/presets/OrvPresetBrowserComponent.h"
#include "ui/presets/PresetBrowser.h"

namespace
{
using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

juce::Rectangle<int> rightOf (juce::Rectangle<int> r, int gap, int y, int w, int h)
{
    return { r.getRight() + gap, y, w, h };
}

constexpr juce::uint32 panelSwitchColour = 0xff3f536c;
constexpr juce::uint32 keyModeColour = 0xff43ab8a;
constexpr juce::uint32 holdColour = 0xff33ba0f;
} // namespace

OrvScalableComponent::OrvScalableComponent (OrvCore& processor)
    : display (processor),
      keyboardPanel (processor.keyboardState, *processor.params->valueTreeState, display)
{
    setOpaque (true);
    display.setInterceptsMouseClicks (false, false);
}

OrvScalableComponent::~OrvScalableComponent()
{
    stopTimer();
    // The attachments go before their controls (member order), the service dialog first of all.
    serviceDialog.reset();
    presetLoader.reset();
    upperPanel.reset();
    lowerPanel.reset();
}

juce::AudioProcessorValueTreeState& OrvScalableComponent::parameterTree()
{
    return *core->params->valueTreeState;
}

template <typename Control>
Control& OrvScalableComponent::placeSlider (std::unique_ptr<Control>& holder, std::unique_ptr<Control> control,
                                            juce::Rectangle<int> bounds, const juce::String& parameterId)
{
    holder = std::move (control);
    holder->setBounds (bounds);
    addAndMakeVisible (*holder);
    sliderAttachments.push_back (std::make_unique<OrvSliderAttachment> (display, parameterTree(), parameterId, *holder));
    bindings.push_back ({ holder.get(), parameterId });
    return *holder;
}

void OrvScalableComponent::initialise (OrvCore* processor, OrvComponent* editor)
{
    core = processor;
    const int W = getWidth();
    const int H = getHeight();

    // 1-2: the preset loader and the browser, which is built hidden.
    presetLoader = std::make_unique<PresetBrowser> (*core);
    presetBrowser = std::make_unique<OrvPresetBrowserComponent> (*presetLoader, this, core->settings.getPresetDirectory(),
                                                                 ParamIds::presetExtension);
    presetBrowser->setBounds (0, 0, W, H);

    buildTopBar();
    buildPresetBox (editor);

    // 5: file, save, undo, redo.
    const auto box = presetBox.getBounds();
    const auto makeIcon = [this] (std::unique_ptr<OrvIconButtonComponent>& holder, OrvIcons::Icon icon,
                                  juce::Rectangle<int> bounds) {
        holder = std::make_unique<OrvIconButtonComponent> (OrvIcons::svgText (icon), palette.c4);
        holder->setBounds (bounds);
        holder->addListener (this);
        addAndMakeVisible (*holder);
    };
    makeIcon (fileButton, OrvIcons::Icon::file, { box.getRight() + 6, box.getY() - 1, 36, 32 });
    makeIcon (saveButton, OrvIcons::Icon::save, { fileButton->getRight(), fileButton->getY() - 1, 36, 35 });
    makeIcon (undoButton, OrvIcons::Icon::undo, { saveButton->getRight() + 7, fileButton->getY(), 30, 36 });
    makeIcon (redoButton, OrvIcons::Icon::redo, { undoButton->getRight() + 3, fileButton->getY(), 30, 36 });

    // 6-9: SC, the service dialog (not a child yet), SC LOCK, MPE.
    serviceButton.setup ("SC", true);
    serviceButton.setBounds (redoButton->getRight() + 5, midiLockButton.getY(), 40, midiLockButton.getHeight());
    serviceButton.setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (serviceButton);

    // The dialog sizes and centres itself on the panel and starts its own 200 ms timer.
    serviceDialog = std::make_unique<ServiceControlDialog> (*this, *core);
    serviceDialog->setDisplay (&display);

    auto* tuningSet = core->engine->getState()->tuningSet;
    serviceLockButton.setup ("SC LOCK", false);
    serviceLockButton.setBounds (serviceButton.getRight() + 5, midiLockButton.getY(), 80, midiLockButton.getHeight());
    serviceLockButton.setToggleState (tuningSet->locked.load(), juce::dontSendNotification);
    addAndMakeVisible (serviceLockButton);

    mpeButton.setup ("MPE", false);
    mpeButton.setBounds (box.getX() - 55, 10, 50, midiClearButton.getHeight());
    mpeButton.setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (mpeButton);

    // 10-12: tuning name, listeners, top-bar attachments.
    tuningNameLabel.setBounds (10, 10, 200, 30);
    tuningNameLabel.setFont (juce::Font ("dejavubold", 16.0f, juce::Font::bold));
    tuningNameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (tuningNameLabel);
    serviceButton.addListener (this);
    serviceLockButton.addListener (this);

    const auto bindButton = [this] (std::unique_ptr<ButtonAttachment>& holder, const char* id, juce::Button& button) {
        holder = std::make_unique<ButtonAttachment> (parameterTree(), id, button);
        bindings.push_back ({ &button, id });
    };
    bindButton (midiLearnAttachment, "midilearn", midiLearnButton);
    bindButton (midiClearAttachment, "midiclear", midiClearButton);
    bindButton (midiLockAttachment, "midiclock", midiLockButton);
    bindButton (panelModeAttachment, "midipanelmode", panelButton);
    bindButton (mpeAttachment, "mpeEnabled", mpeButton);

    buildLeftColumn();
    buildBottomRow();

    // 17-18: the layer panels; the panel switch picks the one shown.
    lowerPanel = std::make_unique<OrvLayerComponent> (display, "1");
    upperPanel = std::make_unique<OrvLayerComponent> (display, "2");
    sliderValueChanged (panelSwitch.get());
    lowerPanel->setBounds (0, 0, W, H);
    upperPanel->setBounds (0, 0, W, H);

    buildKeyboardArea();

    // 20-21: building the editor leaves nothing to undo.
    core->params->undoManager.clearUndoHistory();
    programNameChanged = false;
    startTimer (500);
}

void OrvScalableComponent::buildTopBar()
{
    const int W = getWidth();
    struct TopButton
    {
        OrvTextButton& button;
        const char* caption;
        bool momentary;
    };
    const TopButton buttons[] = { { panelButton, "PANEL", false },
                                  { midiLockButton, "LOCK", false },
                                  { midiClearButton, "CLEAR", true },
                                  { midiLearnButton, "MIDI LEARN", false } };
    panelButton.setBounds (W - 80, 10, 60, 30);
    midiLockButton.setBounds (panelButton.getX() - 65, 10, 60, 30);
    midiClearButton.setBounds (midiLockButton.getX() - 65, midiLockButton.getY(), 60, midiLockButton.getHeight());
    midiLearnButton.setBounds (midiClearButton.getX() - 110, midiLockButton.getY(), 105, midiLockButton.getHeight());
    for (const auto& b : buttons)
    {
        b.button.setup (b.caption, b.momentary);
        b.button.setToggleState (false, juce::dontSendNotification);
        addAndMakeVisible (b.button);
    }
}

void OrvScalableComponent::buildPresetBox (OrvComponent* editor)
{
    // "Restore original plug-in size" sets the editor's size directly, keeping its position.
    juce::Component::SafePointer<juce::Component> editorComponent (editor);
    presetBox.setup (*core, *this, [editorComponent] (int width, int height) {
        if (editorComponent != nullptr)
            editorComponent->setBounds (editorComponent->getX(), editorComponent->getY(), width, height);
    });
}

void OrvScalableComponent::buildLeftColumn()
{
    auto& volume = placeSlider (volumeKnob, std::make_unique<FilmStripKnob> (200), { 20, 202, 60, 60 }, "mastervolume");
    const auto v = volume.getBounds();
    placeSlider (balanceKnob, std::make_unique<FilmStripKnob> (200), rightOf (v, 24, v.getY(), v.getWidth(), v.getHeight()),
                 "balance");
    placeSlider (tuneKnob, std::make_unique<FilmStripKnob> (200), { v.getX(), 324, v.getWidth(), v.getHeight() },
                 "mastertune");
    placeSlider (octaveKnob, std::make_unique<FilmStripKnob> (200), rightOf (v, 24, 324, v.getWidth(), v.getHeight()),
                 "masteroctave");

    display.setBounds (v.getX(), 414, 254, 100);
    addAndMakeVisible (display);

    auto& amount = placeSlider (portamentoAmountKnob, std::make_unique<FilmStripKnob> (200),
                                { tuneKnob->getX(), display.getBottom() + 40, v.getWidth(), v.getHeight() },
                                "paramportamentoamount");
    auto& mode = placeSlider (portamentoModeSwitch, std::make_unique<OrvSwitchSlider> (4),
                              rightOf (amount.getBounds(), 16, amount.getY() + 10, 32, 60), "paramportamentomode");

    voicesCombo = std::make_unique<OrvComboBox>();
    voicesCombo->applyPanelLook();
    voicesCombo->setBounds (rightOf (mode.getBounds(), 64, amount.getY(), 80, 24));
    for (int i = 1; i <= 12; ++i)
        voicesCombo->addItem (juce::String (i), i);
    addAndMakeVisible (*voicesCombo);
    voicesAttachment = std::make_unique<ComboBoxAttachment> (parameterTree(), "numberofvoices", *voicesCombo);
    bindings.push_back ({ voicesCombo.get(), "numberofvoices" });

    portamentoTimeButton = std::make_unique<OrvTextButton>();
    portamentoTimeButton->setup ("TIME", false);
    portamentoTimeButton->setBounds (voicesCombo->getX(), voicesCombo->getBottom() + 5, 80, 24);
    addAndMakeVisible (*portamentoTimeButton);
    portamentoTimeAttachment = std::make_unique<ButtonAttachment> (parameterTree(), "paramportamentotimemode",
                                                                   *portamentoTimeButton);
    bindings.push_back ({ portamentoTimeButton.get(), "paramportamentotimemode" });

    auto& pitchVco = placeSlider (pitchVcoFader, std::make_unique<ImageSlider>(),
                                  { v.getX(), mode.getBottom() + 46, 50, 125 }, "paramvcopitchwheel");
    pitchVco.setSteps (24);
    auto& destination = placeSlider (pitchDestinationSwitch, std::make_unique<OrvSwitchSlider> (3),
                                     { pitchVco.getRight(), pitchVco.getY() + 28, 32, 60 }, "paramvcopitchwheeldest");
    const int pitchVcfX = (int) ((double) destination.getX() + 57.2 + 16.0);
    auto& pitchVcf = placeSlider (pitchVcfFader, std::make_unique<ImageSlider>(), { pitchVcfX, pitchVco.getY(), 50, 125 },
                                  "paramvcfpitchwheel");
    auto& lfoVco = placeSlider (lfoVcoFader, std::make_unique<ImageSlider>(),
                                { pitchVcf.getX() + 44, pitchVco.getY(), 50, 125 }, "paramlfovcomodwheel");
    placeSlider (lfoVcfFader, std::make_unique<ImageSlider>(), { lfoVco.getX() + 44, pitchVco.getY(), 50, 125 },
                 "paramlfovcfmodwheel");
}

void OrvScalableComponent::buildBottomRow()
{
    auto& panel = placeSlider (panelSwitch, std::make_unique<OrvButtonToggleSlider> (2, juce::Colour (panelSwitchColour)),
                               { display.getRight() + 30, 723, 2 * 48, 70 }, "panelmodelowhigh");
    panel.addListener (this);

    const auto makeIcon = [this] (std::unique_ptr<OrvIconButtonComponent>& holder, OrvIcons::Icon icon, int x, int y) {
        holder = std::make_unique<OrvIconButtonComponent> (OrvIcons::svgText (icon), palette.c4);
        holder->setBounds (x, y, 36, 36);
        holder->addListener (this);
        addAndMakeVisible (*holder);
    };
    makeIcon (loadButton, OrvIcons::Icon::file, panel.getRight() + 5, panel.getY() + 18);
    makeIcon (copyButton, OrvIcons::Icon::copy, loadButton->getRight() + 12, panel.getY() + 18);
    makeIcon (pasteButton, OrvIcons::Icon::paste, copyButton->getRight() + 12, panel.getY() + 18);

    auto& keyMode = placeSlider (keyModeRow, std::make_unique<OrvButtonToggleSlider> (3, juce::Colour (keyModeColour)),
                                 { pasteButton->getRight() + 20, panel.getY(), 3 * 48, 70 }, "keymode");

    const auto makeHold = [this] (std::unique_ptr<OrvToggleButton>& holder,
                                  std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment,
                                  const char* id, int x, int y) {
        holder = std::make_unique<OrvToggleButton> (juce::Colour (holdColour));
        holder->setBounds (x, y, 42, 70);
        addAndMakeVisible (*holder);
        attachment = std::make_unique<ButtonAttachment> (parameterTree(), id, *holder);
        bindings.push_back ({ holder.get(), id });
    };
    makeHold (holdLowerButton, holdLowerAttachment, "holdLower", keyMode.getRight() + 20, panel.getY());
    makeHold (holdUpperButton, holdUpperAttachment, "holdUpper", holdLowerButton->getRight(), panel.getY());
}

void OrvScalableComponent::buildKeyboardArea()
{
    const int W = getWidth();
    const int H = getHeight();
    keyboardPanel.setBounds (10, H - 208 + 30, W - 20, 168);
    const auto background = palette.c0.darker (0.1f);
    keyboardPanel.setColours (palette.c4, background);
    keyboardPanel.getPitchWheel().setColours (palette.c4, background);
    keyboardPanel.getModulationWheel().setColours (palette.c4, background);
    keyboardPanel.getModulationWheel().setVisible (true);
    keyboardPanel.getPitchWheel().repaint();
    keyboardPanel.getModulationWheel().repaint();
    keyboardPanel.updateKeyboardColours();
    keyboardPanel.repaint();
    addAndMakeVisible (keyboardPanel);
}

OrvLayerComponent* OrvScalableComponent::getShownLayerPanel() const noexcept
{
    if (upperPanel != nullptr && upperPanel->getParentComponent() == this)
        return upperPanel.get();
    if (lowerPanel != nullptr && lowerPanel->getParentComponent() == this)
        return lowerPanel.get();
    return nullptr;
}

PanelBindingList OrvScalableComponent::getAllBindings()
{
    auto all = bindings;
    all.push_back ({ &presetBox.getPreviousButton(), "presetdown" });
    all.push_back ({ &presetBox.getNextButton(), "presetup" });
    for (auto* layer : { lowerPanel.get(), upperPanel.get() })
        if (layer != nullptr)
            for (const auto& b : layer->getBindings())
                all.push_back (b);
    for (auto* wheel : { &keyboardPanel.getModulationWheel(), &keyboardPanel.getPitchWheel() })
        if (auto* target = dynamic_cast<OrvSliderAttachment*> (wheel->getShowOnDisplayCallback()))
            all.push_back ({ wheel, target->getParameterId() });
    return all;
}

juce::Button& OrvScalableComponent::getActionButton (Action action) noexcept
{
    switch (action)
    {
        case Action::file: return *fileButton;
        case Action::save: return *saveButton;
        case Action::undo: return *undoButton;
        case Action::redo: return *redoButton;
        case Action::serviceMode: return serviceButton;
        case Action::serviceLock: return serviceLockButton;
        case Action::load: return *loadButton;
        case Action::copy: return *copyButton;
        case Action::paste: break;
    }
    return *pasteButton;
}
