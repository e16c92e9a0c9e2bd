#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdlib>

namespace orvtest
{
// The folder that rendered pictures of the editor go to, to be looked at: ORV_GALLERY_DIR when
// set, else "gallery" beside the tests' temporary folder (the build folder under CTest), else
// nothing is written.
inline juce::File galleryFolder()
{
    if (const char* folder = std::getenv ("ORV_GALLERY_DIR"))
        return juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    if (const char* tmp = std::getenv ("ORV_TEST_TMP"))
        return juce::File::getCurrentWorkingDirectory().getChildFile (tmp).getSiblingFile ("gallery");
    return {};
}

// Writes the image as a PNG under the gallery folder. Returns false only when writing failed.
inline bool writeGalleryImage (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = galleryFolder();
    if (folder == juce::File())
        return true;
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace orvtest
