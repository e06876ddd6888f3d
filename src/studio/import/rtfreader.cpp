/*
 * Turns RTF bytes into script HTML in one pass. read walks the bytes, copies the current group's
 * state at "{" and drops it at "}", and hands control words to controlWord and characters to
 * textByte. Text bytes gather in m_pending until flush decodes them with the code page of their
 * font and passes them to RichText, which collects runs and paragraphs. Order counts: the
 * document's code page, fonts, colours and styles fill members that later words look up, so a
 * table placed after the text that needs it comes too late. A reader serves one document.
 */
#include "rtfreader.h"

#include "richtext.h"

#include <QHash>
#include <QStringDecoder>

#include <cctype>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace studio {

namespace {

// Bounds the group stack, since each open group holds a full copy of its parent's state; deeper
// braces are only counted, in m_overflow.
constexpr int kGroupLimit = 2000;
constexpr int kDefaultCodePage = 1252;

// Where a group's characters go: Text to the document, ColorTable and StyleEntry to the lookup
// tables, the others nowhere. A child takes over its parent's destination, so whatever is nested
// in a skipped group is skipped too; only a child of StyleSheet starts differently, as a
// StyleEntry.
enum class Destination { Text, Skip, FontTable, ColorTable, StyleSheet, StyleEntry };

// Whatever a control word changes here ends with the group: in "{\b one} two" the second word is
// not bold. Results that must outlive their group, such as the font and colour tables, are members
// of RtfReader instead.
struct Group
{
    Destination destination = Destination::Text;
    bool ignorable = false; // "\*": an unknown destination word skips the group
    RunFormat format;
    bool hidden = false;
    // -1 makes codePage fall back to the default font.
    int font = -1;
    int unicodeSkip = 1; // \uc
    // Paragraph properties
    Alignment alignment = Alignment::Start;
    int style = 0;
    // -1 when the paragraph sets none, which leaves the choice to its style; 0 is a real level,
    // the top one.
    int outline = -1;
    // A style sheet entry being read
    int entryStyle = 0;
    int entryOutline = -1;
    // Starts true because an entry without \s still describes a paragraph style, number 0.
    bool entryIsParagraphStyle = true;
    QByteArray entryName;
};

// What a control word does; words not in the table do nothing (or, after "\\*", skip their
// group).
enum class Word {
    FontTable,
    ColorTable,
    StyleSheet,
    Skipped,
    FieldResult,
    Par,
    SectionOrPage,
    Cell,
    Line,
    Tab,
    Unicode,
    UnicodeSkip,
    Symbol,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Hidden,
    FontSize,
    Color,
    Font,
    Plain,
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Style,
    OutlineLevel,
    AnsiCodePage,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    Charset,
    CodePage,
    Red,
    Green,
    Blue,
    OtherStyle,
};

struct WordEntry
{
    Word word;
    const char16_t *symbol = nullptr; // Word::Symbol: the text it stands for
};

// Built once, on the first call, and only read afterwards; the language makes that first
// initialisation thread-safe, so readers in several threads can share it. The keys are views of
// string literals, which live as long as the program. emplace leaves an existing key alone, so a
// word listed twice keeps its first meaning.
const std::unordered_map<std::string_view, WordEntry> &wordTable()
{
    static const std::unordered_map<std::string_view, WordEntry> table = [] {
        std::unordered_map<std::string_view, WordEntry> t {
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColorTable}},
            {"stylesheet", {Word::StyleSheet}},
            {"fldrslt", {Word::FieldResult}},
            {"field", {Word::FieldResult}},
            {"par", {Word::Par}},
            {"sect", {Word::SectionOrPage}},
            {"page", {Word::SectionOrPage}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"row", {Word::Cell}},
            {"nestrow", {Word::Cell}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"u", {Word::Unicode}},
            {"uc", {Word::UnicodeSkip}},
            {"emdash", {Word::Symbol, u"\u2014"}},
            {"endash", {Word::Symbol, u"\u2013"}},
            {"bullet", {Word::Symbol, u"\u2022"}},
            {"lquote", {Word::Symbol, u"\u2018"}},
            {"rquote", {Word::Symbol, u"\u2019"}},
            {"ldblquote", {Word::Symbol, u"\u201C"}},
            {"rdblquote", {Word::Symbol, u"\u201D"}},
            {"enspace", {Word::Symbol, u" "}},
            {"emspace", {Word::Symbol, u" "}},
            {"qmspace", {Word::Symbol, u" "}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ulnone", {Word::UnderlineNone}},
            {"v", {Word::Hidden}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::Color}},
            {"f", {Word::Font}},
            {"plain", {Word::Plain}},
            {"pard", {Word::Pard}},
            {"ql", {Word::AlignLeft}},
            {"qc", {Word::AlignCenter}},
            {"qr", {Word::AlignRight}},
            {"qj", {Word::AlignJustify}},
            {"qd", {Word::AlignJustify}},
            {"s", {Word::Style}},
            {"outlinelevel", {Word::OutlineLevel}},
            {"ansicpg", {Word::AnsiCodePage}},
            {"mac", {Word::Mac}},
            {"pc", {Word::Pc}},
            {"pca", {Word::Pca}},
            {"deff", {Word::DefaultFont}},
            {"fcharset", {Word::Charset}},
            {"cpg", {Word::CodePage}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"cs", {Word::OtherStyle}},
            {"ds", {Word::OtherStyle}},
            {"ts", {Word::OtherStyle}},
        };
        // Destinations whose text is not part of the document
        for (std::string_view w : {"info",
                                   "pict",
                                   "object",
                                   "header",
                                   "headerl",
                                   "headerr",
                                   "headerf",
                                   "footer",
                                   "footerl",
                                   "footerr",
                                   "footerf",
                                   "footnote",
                                   "fldinst",
                                   "themedata",
                                   "colorschememapping",
                                   "listtable",
                                   "listoverridetable",
                                   "latentstyles",
                                   "datastore",
                                   "xmlnstbl",
                                   "rsidtbl",
                                   "generator",
                                   "shp",
                                   "shpinst",
                                   "shppict",
                                   "nonshppict",
                                   "pntext",
                                   "pntxta",
                                   "pntxtb",
                                   "listtext",
                                   "xe",
                                   "tc",
                                   "txe",
                                   "bkmkstart",
                                   "bkmkend",
                                   "pn",
                                   "annotation",
                                   "atnid",
                                   "atnauthor",
                                   "do",
                                   "template",
                                   "revtbl",
                                   "filetbl",
                                   "pgdsctbl",
                                   "userprops",
                                   "docvar",
                                   "comment",
                                   "mmathPr",
                                   "ftnsep",
                                   "ftnsepc",
                                   "ftncn",
                                   "aftnsep",
                                   "aftnsepc",
                                   "aftncn",
                                   "sp",
                                   "sn",
                                   "sv",
                                   "result",
                                   "private",
                                   "objdata",
                                   "blipuid",
                                   "fchars",
                                   "lchars"})
            t.emplace(w, WordEntry {Word::Skipped});
        for (std::string_view w : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth",
                                   "ulw", "ulwave", "ulhwave", "ululdbwave", "ulthd", "ulthdash",
                                   "ulthdashd", "ulthdashdd", "ulthldash", "ulldash"})
            t.emplace(w, WordEntry {Word::Underline});
        return t;
    }();
    return table;
}

// Maps a font's \fcharset number to a code page, for example 162 to 1254. Numbers not listed, 0
// among them, take the document's page as it is at that moment, so \ansicpg has to come before the
// font table to count.
int codePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return documentCodePage;
    }
}

class RtfReader
{
public:
    explicit RtfReader(const QByteArray &rtf)
        : m_data(rtf)
    { }
    QString read();

private:
    // Needs a non-empty stack, which read ensures by pushing a root group first and never popping
    // it. The reference holds only until the next group is pushed, as the vector may then move its
    // elements.
    Group &state() { return m_groups.back(); }
    void controlWord(std::string_view word, bool hasParameter, int parameter);
    void textByte(char byte);
    void flush();
    void addText(const QString &text);
    void endParagraph();
    void commitStyleEntry();
    int codePage();
    QString decode(const QByteArray &bytes, int codePage);

    // A reference, not a copy: the caller's array has to outlive the reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    int m_overflow = 0; // groups opened beyond kGroupLimit
    int m_skip = 0; // characters still to skip after \u
    int m_documentCodePage = kDefaultCodePage;
    int m_defaultFont = -1;
    QHash<int, int> m_fontCodePages;
    // The font that \fcharset and \cpg apply to; -1 outside a font definition.
    int m_fontBeingDefined = -1;
    QList<QString> m_colors; // RRGGBB, empty for the automatic colour
    // -1 means the component was not given since the last ";", which tells the automatic colour
    // from black.
    int m_red = -1, m_green = -1, m_blue = -1;
    QHash<int, int> m_styleHeadings; // paragraph style number -> heading 1..6
    QByteArray m_pending; // text bytes not decoded yet
    // Starts at 0, which no font's page matches in practice, so the first text byte sets it.
    int m_pendingCodePage = 0;
    std::map<int, QStringDecoder> m_decoders;
    RichText m_text;
};

// Finds or makes the decoder of a code page. The decoders are stateless, so half a character at
// the end of one piece never leaks into the next; flush therefore has to pass whole characters.
QString RtfReader::decode(const QByteArray &bytes, int page)
{
    auto it = m_decoders.find(page);
    if (it == m_decoders.end()) {
        QByteArray name;
        if (page == 10000)
            name = "macintosh";
        else if (page == 874 || (page >= 1250 && page <= 1258))
            name = "windows-" + QByteArray::number(page);
        else
            name = "cp" + QByteArray::number(page);
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            decoder = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
        // The windows-1252 fallback is stored under the requested page as well, so an unknown name
        // is tried only once per document.
        it = m_decoders.emplace(page, std::move(decoder)).first;
    }
    return it->second.decode(bytes);
}

// The group's own font decides, then the default font, then the document's page. With \deff0 and
// \fcharset162 on font 0, text without any \f is read as 1254.
int RtfReader::codePage()
{
    const Group &g = state();
    const int font = g.font >= 0 ? g.font : m_defaultFont;
    return m_fontCodePages.value(font, m_documentCodePage);
}

// Has to run before the group's state changes and before text is added by another route: addText
// applies the format of the current group, and later text would otherwise overtake the waiting
// bytes. Decoding them together keeps double-byte characters whole: \'82\'a0 on page 932 is one
// character, not two.
void RtfReader::flush()
{
    if (m_pending.isEmpty())
        return;
    const QString text = decode(m_pending, m_pendingCodePage);
    m_pending.clear();
    addText(text);
}

void RtfReader::addText(const QString &text)
{
    const Group &g = state();
    if (g.destination == Destination::Text && !g.hidden)
        m_text.addText(text, g.format);
}

void RtfReader::textByte(char byte)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    Group &g = state();
    switch (g.destination) {
    case Destination::Text:
        if (g.hidden)
            return;
        // The page is fixed as the byte arrives, and a change flushes first, so m_pending never
        // mixes two code pages.
        if (const int page = codePage(); page != m_pendingCodePage) {
            flush();
            m_pendingCodePage = page;
        }
        m_pending.append(byte);
        return;
    case Destination::ColorTable:
        if (byte == ';') {
            // An entry without components is the automatic colour.
            // "\colortbl;\red255\green0\blue0;" gives an empty string at index 0 and "FF0000" at
            // index 1. If only some components are given, the clamp turns the missing -1 into 0.
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.append(QString());
            else
                m_colors.append(QStringLiteral("%1%2%3")
                                    .arg(std::clamp(m_red, 0, 255), 2, 16, QChar(u'0'))
                                    .arg(std::clamp(m_green, 0, 255), 2, 16, QChar(u'0'))
                                    .arg(std::clamp(m_blue, 0, 255), 2, 16, QChar(u'0'))
                                    .toUpper());
            m_red = m_green = m_blue = -1;
        }
        return;
    case Destination::StyleEntry:
        // The ";" closes the entry. Names are cut at 256 bytes, so a damaged entry without ";"
        // cannot collect the rest of the file.
        if (byte == ';')
            commitStyleEntry();
        else if (g.entryName.size() < 256)
            g.entryName.append(byte);
        return;
    case Destination::Skip:
    case Destination::FontTable:
    case Destination::StyleSheet:
        return;
    }
}

// Records which heading a paragraph style stands for, the name taking precedence over the outline
// level: "{\s1\outlinelevel0 heading 1;}" maps style 1 to h1 by its name.
void RtfReader::commitStyleEntry()
{
    Group &g = state();
    // Character, section and table styles stay out: they leave entryStyle at 0, so they would
    // overwrite the heading of paragraph style 0.
    if (g.entryIsParagraphStyle) {
        int heading = headingLevelOfStyleName(QString::fromLatin1(g.entryName));
        if (heading == 0)
            heading = headingLevelOfOutline(g.entryOutline);
        // A style that is no heading is removed, so that a later definition of the same number
        // replaces an earlier one.
        if (heading > 0)
            m_styleHeadings.insert(g.entryStyle, heading);
        else
            m_styleHeadings.remove(g.entryStyle);
    }
    g.entryName.clear();
    g.entryIsParagraphStyle = false; // one entry per group
}

// Takes heading and alignment from the group that is open when the paragraph ends, not from where
// its text began. They stay set for the next paragraph until \pard or the end of the group.
void RtfReader::endParagraph()
{
    flush();
    const Group &g = state();
    // The paragraph's own outline level wins over its style, so \outlinelevel9 makes body text
    // even of a paragraph in a heading style. A style without an entry gives 0.
    const int heading
        = g.outline >= 0 ? headingLevelOfOutline(g.outline) : m_styleHeadings.value(g.style);
    m_text.endParagraph(heading, g.alignment);
}

// Applies one control word in stages: words that set a destination come first, then the words of
// the font, colour and style tables, and last those of document text. A word that gets to the last
// stage therefore cannot format the document from inside a table.
void RtfReader::controlWord(std::string_view word, bool hasParameter, int parameter)
{
    Group &g = state();
    // Nothing inside a skipped group can bring it back; only its "}" returns to the parent's
    // destination.
    if (g.destination == Destination::Skip)
        return;
    // Toggle words are on without a parameter: \b and \b1 switch bold on, \b0 switches it off.
    const bool on = !hasParameter || parameter != 0;
    const auto &table = wordTable();
    const auto found = table.find(word);
    if (found == table.end()) {
        // An unknown destination marked "\\*" is skipped whole
        if (g.ignorable)
            g.destination = Destination::Skip;
        m_skip = 0;
        return;
    }
    const WordEntry entry = found->second;

    // These words act in any group that is not skipped, and the new destination lasts until the
    // group closes.
    switch (entry.word) {
    case Word::FontTable:
        g.destination = Destination::FontTable;
        return;
    case Word::ColorTable:
        g.destination = Destination::ColorTable;
        return;
    case Word::StyleSheet:
        g.destination = Destination::StyleSheet;
        return;
    case Word::Skipped:
        g.destination = Destination::Skip;
        return;
    case Word::FieldResult:
        // Field results are document text, so a \* in front must not lead to the skip further
        // down.
        g.ignorable = false;
        return;
    default:
        break;
    }

    switch (g.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        // In "{\f1\fcharset204 Name;}" \f1 selects the entry and \fcharset204 gives it page 1251.
        // A \cpg that follows replaces the page from the charset.
        if (entry.word == Word::Font && hasParameter)
            m_fontBeingDefined = parameter;
        else if (entry.word == Word::Charset && m_fontBeingDefined >= 0)
            m_fontCodePages.insert(m_fontBeingDefined,
                                   codePageOfCharset(parameter, m_documentCodePage));
        else if (entry.word == Word::CodePage && m_fontBeingDefined >= 0 && parameter > 0)
            m_fontCodePages.insert(m_fontBeingDefined, parameter);
        else if (g.ignorable)
            g.destination = Destination::Skip;
        return;
    case Destination::ColorTable:
        if (entry.word == Word::Red)
            m_red = parameter;
        else if (entry.word == Word::Green)
            m_green = parameter;
        else if (entry.word == Word::Blue)
            m_blue = parameter;
        return;
    case Destination::StyleSheet:
    case Destination::StyleEntry:
        // Entries such as "{\*\cs10 ...;}" are dropped before their name is read.
        if (g.ignorable)
            g.destination = Destination::Skip;
        else if (entry.word == Word::Style)
            g.entryStyle = parameter;
        else if (entry.word == Word::OutlineLevel)
            g.entryOutline = parameter;
        else if (entry.word == Word::OtherStyle)
            g.entryIsParagraphStyle = false;
        return;
    case Destination::Text:
        break;
    }

    // A known word that opens no destination does not lift the \*: the group is skipped all the
    // same.
    if (g.ignorable) {
        g.destination = Destination::Skip;
        return;
    }
    switch (entry.word) {
    // Unlike a page, section or cell end, \par always ends a paragraph, so empty lines of the
    // document are kept.
    case Word::Par:
        endParagraph();
        break;
    case Word::SectionOrPage:
        if (m_text.paragraphOpen() || !m_pending.isEmpty())
            endParagraph();
        break;
    case Word::Cell:
        flush();
        // Cells become paragraphs only if they hold something. The \row after the last \cell finds
        // nothing open and adds no empty paragraph.
        if (m_text.paragraphOpen())
            endParagraph();
        break;
    case Word::Line:
        flush();
        // The line break goes straight to RichText, past the check in addText, so hidden text
        // needs its own test here.
        if (!g.hidden)
            m_text.addLineBreak();
        break;
    case Word::Tab:
        flush();
        addText(QStringLiteral("\t"));
        break;
    case Word::Unicode: {
        flush();
        const int code = parameter < 0 ? parameter + 65536 : parameter;
        if (code >= 0 && code <= 0xFFFF)
            addText(QString(QChar(char16_t(code))));
        m_skip = g.unicodeSkip;
        // Leaves before the reset at the end, which would clear the count just set.
        return;
    }
    case Word::UnicodeSkip:
        g.unicodeSkip = std::clamp(parameter, 0, 16);
        break;
    case Word::Symbol:
        addText(QString::fromUtf16(entry.symbol));
        break;
    case Word::Bold:
        g.format.bold = on;
        break;
    case Word::Italic:
        g.format.italic = on;
        break;
    case Word::Underline:
        g.format.underline = on;
        break;
    case Word::UnderlineNone:
        g.format.underline = false;
        break;
    case Word::Hidden:
        g.hidden = on;
        break;
    case Word::FontSize:
        // A size outside the range is ignored and the previous one stays.
        if (parameter > 0 && parameter <= 3276)
            g.format.halfPoints = parameter;
        break;
    case Word::Color:
        // The colour is looked up now, not when the HTML is made, so the colour table has to come
        // first. \cf0 and numbers beyond the table give the automatic colour.
        g.format.color
            = parameter > 0 && parameter < m_colors.size() ? m_colors.at(parameter) : QString();
        break;
    case Word::Font:
        g.font = parameter;
        break;
    case Word::Plain:
        g.format = RunFormat();
        // RunFormat's own default of 0 would mean "no size set"; \plain returns to the same 12
        // points the root group starts with.
        g.format.halfPoints = 24;
        g.hidden = false;
        g.font = m_defaultFont;
        break;
    // Resets paragraph properties only; bold, size and colour carry on until \plain or the end of
    // the group.
    case Word::Pard:
        g.alignment = Alignment::Start;
        g.style = 0;
        g.outline = -1;
        break;
    case Word::AlignLeft:
        g.alignment = Alignment::Start;
        break;
    case Word::AlignCenter:
        g.alignment = Alignment::Center;
        break;
    case Word::AlignRight:
        g.alignment = Alignment::End;
        break;
    case Word::AlignJustify:
        g.alignment = Alignment::Justify;
        break;
    case Word::Style:
        g.style = parameter;
        break;
    case Word::OutlineLevel:
        g.outline = parameter;
        break;
    case Word::AnsiCodePage:
        if (parameter > 0)
            m_documentCodePage = parameter;
        break;
    case Word::Mac:
        m_documentCodePage = 10000;
        break;
    case Word::Pc:
        m_documentCodePage = 437;
        break;
    case Word::Pca:
        m_documentCodePage = 850;
        break;
    case Word::DefaultFont:
        m_defaultFont = parameter;
        // Groups opened from here on copy this font, while one already chosen with \f is kept.
        if (g.font < 0)
            g.font = parameter;
        break;
    default:
        break;
    }
    m_skip = 0;
}

QString RtfReader::read()
{
    Group root;
    root.format.halfPoints = 24; // RTF's default size, 12 points
    m_groups.push_back(root);
    const char *const data = m_data.constData();
    const qsizetype size = m_data.size();
    while (m_pos < size) {
        const char c = data[m_pos++];
        if (c == '{') {
            flush();
            m_skip = 0;
            // Text in groups beyond the limit is still read, but with the state of the innermost
            // kept group, which their formatting words then change directly.
            if (int(m_groups.size()) >= kGroupLimit) {
                ++m_overflow;
                continue;
            }
            // Copied before the push, since push_back may move the group that state() refers to.
            // The child inherits everything but \*, which concerns only the group it stands in.
            Group child = state();
            child.ignorable = false;
            if (child.destination == Destination::StyleSheet) {
                child.destination = Destination::StyleEntry;
                child.entryStyle = 0;
                child.entryOutline = -1;
                child.entryIsParagraphStyle = true;
                child.entryName.clear();
            }
            m_groups.push_back(std::move(child));
        } else if (c == '}') {
            flush();
            m_skip = 0;
            // The innermost braces close first, so the uncounted groups have to be used up before
            // a real one is popped.
            if (m_overflow > 0) {
                --m_overflow;
                continue;
            }
            // Ends the font definition. A nested "{\*\panose ...}" has become a skipped group by
            // its own "}", so the font around it stays selected and a later \fcharset still
            // reaches it.
            if (state().destination == Destination::FontTable)
                m_fontBeingDefined = -1;
            // Surplus "}" leave the root group in place, so state() stays valid.
            if (m_groups.size() > 1)
                m_groups.pop_back();
        } else if (c == '\\') {
            if (m_pos >= size)
                break;
            const char next = data[m_pos];
            if (std::isalpha(static_cast<unsigned char>(next))) {
                const qsizetype start = m_pos;
                while (m_pos < size && m_pos - start < 32
                       && std::isalpha(static_cast<unsigned char>(data[m_pos])))
                    ++m_pos;
                const std::string_view word(m_data.constData() + start, size_t(m_pos - start));
                bool negative = false;
                bool hasParameter = false;
                qint64 parameter = 0;
                if (m_pos < size && data[m_pos] == '-') {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < size && std::isdigit(static_cast<unsigned char>(data[m_pos]))) {
                    hasParameter = true;
                    if (parameter < 1000000000)
                        parameter = parameter * 10 + (data[m_pos] - '0');
                    ++m_pos;
                }
                // One space belongs to the control word as its delimiter; a second one is text.
                if (m_pos < size && data[m_pos] == ' ')
                    ++m_pos;
                // Handled here because controlWord ignores everything in skipped groups, which is
                // where picture data stands. Its raw bytes may contain braces and backslashes that
                // would upset the group stack. The length is cut to what is left of the data.
                if (word == "bin") {
                    // Binary data of the given length follows
                    flush();
                    m_pos += std::min<qint64>(hasParameter ? parameter : 0, size - m_pos);
                    continue;
                }
                if (word != "u")
                    flush();
                controlWord(word, hasParameter, int(negative ? -parameter : parameter));
                continue;
            }
            ++m_pos;
            switch (next) {
            case '\'': {
                const QByteArray hex = m_data.mid(m_pos, 2);
                bool ok = false;
                const int value = hex.toInt(&ok, 16);
                // With fewer than two hexadecimal digits only the \' is dropped, and what follows
                // is read as ordinary text.
                if (hex.size() == 2 && ok) {
                    m_pos += 2;
                    textByte(char(value));
                }
                break;
            }
            case '\\':
            case '{':
            case '}':
                textByte(next);
                break;
            case '~':
                flush();
                addText(QStringLiteral("\u00A0"));
                break;
            case '_':
                flush();
                addText(QStringLiteral("-"));
                break;
            case '*':
                state().ignorable = true;
                break;
            case '\r':
            // A backslash before a line end means \par. Of a CR LF pair only the CR comes here;
            // the LF is then passed over as a bare line end, so one paragraph ends, not two.
            case '\n':
                flush();
                controlWord("par", false, 0);
                break;
            default:
                break; // \- optional hyphen, \| and \: index marks
            }
        } else if (c == '\r' || c == '\n') {
            // Bare line ends only wrap the source. There is no flush, so a double-byte character
            // split across two lines is still decoded whole.
            continue;
        } else {
            textByte(c);
        }
    }
    // Text after the last brace or control word, as in a file cut short, is still waiting here.
    flush();
    return m_text.toHtml();
}

} // namespace

tessaris::Result<QString> rtfToHtml(const QByteArray &rtf)
{
    qsizetype start = 0;
    if (rtf.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < rtf.size() && std::isspace(static_cast<unsigned char>(rtf.at(start))))
        ++start;
    if (rtf.mid(start, 5) != "{\\rtf")
        return tessaris::failure(QStringLiteral("The file is no RTF document"));
    return RtfReader(rtf).read();
}

} // namespace studio
