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

OrvScalableComponent::OrvScalableComponent (OrvCore& processor)
    : display (processor),
      keyboardPanel (processor.keyboardState, *processor.params->valueTreeState, display),
      topBar (*this, display, {}),
      leftColumn (*this, display, {}),
      bottomRow (*this, display, {})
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

void OrvScalableComponent::addRange (PanelControls& controls, const std::vector<FrontPanelLayout::Control>& table,
                                     size_t from, size_t to)
{
    for (auto i = from; i < to; ++i)
        controls.add (table[i].control);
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

    // 5-9: the icons, SC, the service dialog (not a child yet), SC LOCK, MPE.
    using namespace FrontPanelLayout;
    addRange (topBar, topBarTable, TopBar::file, TopBar::count);
    for (auto action : { Action::file, Action::save, Action::undo, Action::redo })
        getActionButton (action).addListener (this);

    // The dialog sizes and centres itself on the panel and starts its own 200 ms timer.
    serviceDialog = std::make_unique<ServiceControlDialog> (*this, *core);
    serviceDialog->setDisplay (&display);
    auto& serviceLock = getActionButton (Action::serviceLock);
    serviceLock.setToggleState (core->engine->getState()->tuningSet->locked.load(), juce::dontSendNotification);

    // 10-11: tuning name, service listeners. The top bar's attachments came with its buttons.
    tuningNameLabel.setBounds (tuningLabelBounds());
    tuningNameLabel.setFont (juce::Font ("dejavubold", 16.0f, juce::Font::bold));
    tuningNameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (tuningNameLabel);
    getActionButton (Action::serviceMode).addListener (this);
    serviceLock.addListener (this);

    buildLeftColumn();
    buildBottomRow();

    // 17-18: the layer panels; the panel switch picks the one shown.
    lowerPanel = std::make_unique<OrvLayerComponent> (display, "1");
    upperPanel = std::make_unique<OrvLayerComponent> (display, "2");
    sliderValueChanged (&dynamic_cast<juce::Slider&> (bottomRow[BottomRow::panelSwitch]));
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
    // PANEL, LOCK, CLEAR and MIDI LEARN; the rest of the bar follows the preset name box.
    topBarTable = FrontPanelLayout::topBarTable (getWidth());
    addRange (topBar, topBarTable, 0, FrontPanelLayout::TopBar::file);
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
    // The display goes between the master knobs and the portamento group.
    using namespace FrontPanelLayout;
    leftColumnTable = FrontPanelLayout::leftColumnTable();
    addRange (leftColumn, leftColumnTable, 0, LeftColumn::portamentoAmount);
    display.setBounds (displayBounds());
    addAndMakeVisible (display);
    addRange (leftColumn, leftColumnTable, LeftColumn::portamentoAmount, LeftColumn::count);
}

void OrvScalableComponent::buildBottomRow()
{
    using namespace FrontPanelLayout;
    bottomRowTable = FrontPanelLayout::bottomRowTable (display.getRight());
    addRange (bottomRow, bottomRowTable, 0, BottomRow::count);
    // The panel switch also swaps the layer panels; the icons act through the front panel.
    dynamic_cast<juce::Slider&> (bottomRow[BottomRow::panelSwitch]).addListener (this);
    for (auto action : { Action::load, Action::copy, Action::paste })
        getActionButton (action).addListener (this);
}

void OrvScalableComponent::buildKeyboardArea()
{
    // Shown before the panel is placed, so the first layout already leaves room for both wheels.
    keyboardPanel.getModulationWheel().setVisible (true);
    keyboardPanel.setBounds (FrontPanelLayout::keyboardPanelBounds (getWidth(), getHeight()));
    const auto background = palette.c0.darker (0.1f);
    keyboardPanel.setColours (palette.c4, background);
    keyboardPanel.getPitchWheel().setColours (palette.c4, background);
    keyboardPanel.getModulationWheel().setColours (palette.c4, background);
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

PanelBindingList OrvScalableComponent::getOwnBindings() const
{
    auto own = topBar.getBindings();
    for (const auto* area : { &leftColumn, &bottomRow })
        own.insert (own.end(), area->getBindings().begin(), area->getBindings().end());
    return own;
}

PanelBindingList OrvScalableComponent::getAllBindings()
{
    auto all = getOwnBindings();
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
    using namespace FrontPanelLayout;
    const auto button = [] (const PanelControls& area, size_t index) -> juce::Button& {
        return static_cast<juce::Button&> (area[index]);
    };
    switch (action)
    {
        case Action::file: return button (topBar, TopBar::file);
        case Action::save: return button (topBar, TopBar::save);
        case Action::undo: return button (topBar, TopBar::undo);
        case Action::redo: return button (topBar, TopBar::redo);
        case Action::serviceMode: return button (topBar, TopBar::serviceMode);
        case Action::serviceLock: return button (topBar, TopBar::serviceLock);
        case Action::load: return button (bottomRow, BottomRow::load);
        case Action::copy: return button (bottomRow, BottomRow::copy);
        case Action::paste: break;
    }
    return button (bottomRow, BottomRow::paste);
}
