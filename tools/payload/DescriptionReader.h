#pragma once

#include <string>
#include <vector>

namespace tools::payload {

class PayloadTree;

// Reads a payload description: one directive per line, words separated by blanks, a word with blanks
// in double quotes (with \n, \" and \\ inside), "#" starting a comment.
//
//   seed N                               seed of all generated content
//   method store|deflate                 how the zip keeps its files (default store)
//   folder NAME/                         a folder entry (folders on the way are added by themselves)
//   file NAME KIND SIZE [exec]           generated content: text binary audio image map noise
//   literal NAME TEXT [exec]             the text itself
//   copy NAME SOURCE [exec]              a file beside the description
//   plist NAME EXECUTABLE IDENTIFIER VERSION   a bundle's Info.plist (its type from NAME)
//   link NAME TARGET                     a symbolic link
//   series FOLDER PATTERN COUNT KIND SIZE [exec]
//                                        COUNT files; "{n}", "{nn}"... in PATTERN is the number,
//                                        zero-padded to the braces' width, "{name}" a made-up name
//   finderinfo NAME TYPE CREATOR         the "__MACOSX" entry with NAME's type and creator codes
//
// SIZE is a byte count, optionally with K or M (1.5M), or a range LOW-HIGH chosen per file.
class DescriptionReader {
public:
    // Throws std::runtime_error naming the file and line of the first fault.
    static void read(const std::string& descriptionPath, PayloadTree& tree);

private:
    // The words of one line, quotes and escapes resolved, the comment dropped.
    static std::vector<std::string> split(const std::string& line);
};

} // namespace tools::payload
