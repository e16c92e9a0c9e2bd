#include "processor/OrvCore.h"
#include "ui/editor/OrvComponent.h"

// The processor makes its editor here, on the editor's side, so that the processor's own files do
// not include the editor.
juce::AudioProcessorEditor* OrvCore::createEditor()
{
    return new OrvComponent (*this);
}
