#pragma once
// Reader of the game's bar-separated text tables (the language table).
//
// The resource is UTF-8 text split into lines at every LF; empty lines are skipped (a CR before
// the LF stays part of the line's last cell). Each line is split into cells at every "|", with
// no quoting, and in every cell a backslash followed by the letter n becomes a line break.
#include <string>
#include <vector>

class CSVReader {
public:
    // Rows of the resource at `resPath` (relative to the assets folder) from line `startLine`
    // (0 = the first line) on; empty when the resource cannot be read (logged).
    static std::vector<std::vector<std::string>> ReadCSVData(const std::string& resPath, int startLine);
    // The same rules applied to a text already in memory.
    static std::vector<std::vector<std::string>> ParseText(const std::string& text, int startLine);
};
