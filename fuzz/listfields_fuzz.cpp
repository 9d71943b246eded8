// fuzz-deps: qx_import
// The delimited-text federation lists as the importers read them, from any
// file: its lines (by byte-order mark, else Windows-1252), each split at a
// separator into fields, and the values taken from the fields.
//   - A file with bytes gives its lines, the narrow ones the same count, and
//     no line holds a line feed.
//   - Field n is the n-th piece of the line cut at its first CR, without its
//     trailing spaces: it holds neither the separator nor a CR, and past the
//     last piece it is empty. The narrow reading of the narrow line gives
//     the narrow form of the wide field.
//   - The values (points, digits, sex, birth year, dates at any positions)
//     come out of any field without fault, points the same from both forms.

#include "fuzz/fuzz_input.h"
#include "import/importframe.h"
#include "platform/core/files.h"

#include <iterator>
#include <vector>

namespace {

const char16_t* const kSeparators[] = {u";", u",", u"\t", u"|", u";;", u" ", u", "};

// The pieces of a line cut at the separator, as a plain reading gives them.
std::vector<std::u16string_view> Pieces(std::u16string_view line, std::u16string_view separator) {
    line = line.substr(0, line.find(u'\r'));
    std::vector<std::u16string_view> pieces;
    for (;;) {
        const size_t at = line.find(separator);
        pieces.push_back(line.substr(0, at));
        if (at == std::u16string_view::npos)
            return pieces;
        line.remove_prefix(at + separator.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const WideString path = platform::PrivateTempDirectory() + u"fuzz-list.csv";
    fuzz::Input in(data, size);
    const std::u16string_view separator = kSeparators[in.Pick(std::size(kSeparators))];
    const int yearAt = static_cast<int8_t>(in.Byte()), monthAt = static_cast<int8_t>(in.Byte()),
              dayAt = static_cast<int8_t>(in.Byte());
    const std::string bytes = in.Rest();
    if (!platform::WriteFileReplacing(path, bytes))
        return 0;

    std::vector<WideString> lines;
    std::vector<AnsiString> narrow;
    const bool read = ReadListFileLines(path, lines);
    FUZZ_CHECK(read == !bytes.empty());
    FUZZ_CHECK(ReadListFileAnsiLines(path, narrow) == read);
    FUZZ_CHECK(narrow.size() == lines.size());
    const AnsiString narrowSeparator = platform::WideToAnsi(separator);

    for (size_t i = 0; i < lines.size() && i < 64; ++i) {
        const WideString& line = lines[i];
        FUZZ_CHECK(line.find(u'\n') == WideString::npos);
        FUZZ_CHECK(narrow[i] == platform::WideToAnsi(line));
        const std::vector<std::u16string_view> pieces = Pieces(line, separator);
        for (size_t n = 1; n <= pieces.size() + 1 && n <= 32; ++n) {
            const WideString field = ListField(line, static_cast<int>(n), separator);
            if (n > pieces.size()) {
                FUZZ_CHECK(field.empty());
                continue;
            }
            FUZZ_CHECK(field.find(separator) == WideString::npos);
            FUZZ_CHECK(field.find(u'\r') == WideString::npos);
            FUZZ_CHECK(field.empty() || field.back() != u' ');
            FUZZ_CHECK(pieces[n - 1].starts_with(field));
            FUZZ_CHECK(pieces[n - 1].find_first_not_of(u' ', field.size()) ==
                       std::u16string_view::npos);
            FUZZ_CHECK(ListFieldAnsi(narrow[i], static_cast<int>(n), narrowSeparator) ==
                       platform::WideToAnsi(field));

            FUZZ_CHECK(PointsHundredths(field) ==
                       PointsHundredths(std::string_view(platform::WideToAnsi(field))));
            (void)DigitsInt(field);
            const WideString sex = SexCode(field);
            FUZZ_CHECK(sex == u"0" || sex == u"1" || sex == u"2");
            FUZZ_CHECK(BirthYearText(field) == field.substr(0, 4));
            (void)DateDaysAt(field, yearAt, monthAt, dayAt);
        }
    }
    return 0;
}
