// Outside bytes reach the framework's strings only when they are well-formed UTF-8: the table of
// sequences that once made the framework copy past its strings is refused, short or long, and
// well-formed text reads as before.

#include <gtest/gtest.h>

#include "NonUtf8Bytes.h"
#include "params/Utf8Text.h"

TEST (Utf8Text, RefusesTheMalformedSequencesAndReadsWellFormedText)
{
    const auto rows = orvtest::nonUtf8Rows();
    ASSERT_GE (rows.size(), 9u);
    for (const auto& row : rows)
        for (const auto tail : orvtest::nonUtf8Tails())
        {
            const auto text = orvtest::embedded (row, tail);
            SCOPED_TRACE (row.what + ", " + std::to_string (tail) + " bytes after");
            EXPECT_EQ (Utf8Text::isWellFormed (text.data(), text.size()), row.valid);
            const auto read = Utf8Text::read (text.c_str());
            ASSERT_EQ (read.has_value(), row.valid);
            if (read.has_value())
            {
                EXPECT_EQ (std::string (read->toRawUTF8()), text) << "the same bytes come back";
            }
            const auto asPath = Utf8Text::read (std::filesystem::path (text));
            ASSERT_EQ (asPath.has_value(), row.valid);
        }
}

TEST (Utf8Text, ReadsEveryWellFormedFormAndRefusesTheRest)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        { "", true },
        { "plain", true },
        { "\xc2\x80", true }, // the smallest two-byte character
        { "\xdf\xbf", true },
        { "\xe0\xa0\x80", true }, // the smallest three-byte character
        { "\xed\x9f\xbf", true }, // the last before the surrogates
        { "\xee\x80\x80", true }, // the first after them
        { "\xef\xbf\xbf", true },
        { "\xf0\x90\x80\x80", true }, // the smallest four-byte character
        { "\xf4\x8f\xbf\xbf", true }, // U+10FFFF
        { "\xed\xa0\x80", false }, // a surrogate
        { "\xed\xbf\xbf", false },
        { "\xf4\x90\x80\x80", false }, // past U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "\xf8\x88\x80\x80\x80", false }, // five-byte forms are not UTF-8
        { "\xff", false },
        { "\xfe", false },
        { "\xe2\x82", false }, // cut at the end
        { "\xbf", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.bytes, (int) std::strlen (c.bytes)).toStdString());
        EXPECT_EQ (Utf8Text::isWellFormed (c.bytes, std::strlen (c.bytes)), c.valid);
        const auto read = Utf8Text::read (c.bytes);
        ASSERT_EQ (read.has_value(), c.valid);
        if (read.has_value())
        {
            EXPECT_STREQ (read->toRawUTF8(), c.bytes);
        }
    }
    EXPECT_FALSE (Utf8Text::read (static_cast<const char*> (nullptr)).has_value());
    // a zero byte is a character of its own where a length is given; it cannot be in a path
    EXPECT_TRUE (Utf8Text::isWellFormed ("a\0b", 3));
    EXPECT_FALSE (Utf8Text::read (std::filesystem::path (std::string ("a\0b", 3))).has_value());
}
