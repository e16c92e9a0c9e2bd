#pragma once

// The table of byte sequences in non-utf8-bytes.txt, as texts ready to hand to an entry that
// reads outside text: "x", the bytes, "yyy", and (for the long form) 4 KB of plain text.

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvtest
{
struct NonUtf8Row
{
    std::string bytes; // the sequence alone
    std::string what;
    bool valid = false;
};

inline std::vector<NonUtf8Row> nonUtf8Rows()
{
    std::vector<NonUtf8Row> rows;
    std::ifstream in (std::string (ORV_TEST_SOURCE_DIR) + "/non-utf8-bytes.txt");
    std::string line;
    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        NonUtf8Row row;
        std::string valid, word;
        fields >> valid;
        row.valid = valid == "yes";
        while (fields >> word && word.size() == 2 && std::isxdigit ((unsigned char) word[0])
                                    && std::isxdigit ((unsigned char) word[1]))
            row.bytes += (char) std::stoi (word, nullptr, 16);
        std::getline (fields, row.what);
        row.what = word + row.what;
        rows.push_back (row);
    }
    return rows;
}

// The row's bytes between plain text, with `tail` bytes of plain text after them.
inline std::string embedded (const NonUtf8Row& row, size_t tail)
{
    return "x" + row.bytes + "yyy" + std::string (tail, 'a');
}

// The row's bytes `times` over between plain text: where the framework copies more bytes than it
// counted, each one adds to the overrun, so that it reaches past the string's rounded size.
inline std::string repeated (const NonUtf8Row& row, int times)
{
    std::string bytes;
    for (int i = 0; i < times; ++i)
        bytes += row.bytes;
    return "x" + bytes + "yyy";
}

// The tails tried with every row: none, and 4 KB.
inline std::vector<size_t> nonUtf8Tails() { return { 0, 4096 }; }
} // namespace orvtest
