#include "rtfreader.h"

#include "richtext.h"

#include <QHash>
#include <QStringDecoder>

#include <cctype>
#include <map>
#include <string_view>
#include <vector>

namespace studio {

namespace {

constexpr int kGroupLimit = 2000;
constexpr int kDefaultCodePage = 1252;

enum class Destination { Text, Skip, FontTable, ColorTable, StyleSheet, StyleEntry };

struct Group
{
    Destination destination = Destination::Text;
    bool ignorable = false; // "\*": an unknown destination word skips the group
    RunFormat format;
    bool hidden = false;
    int font = -1;
    int unicodeSkip = 1; // \uc
    // Paragraph properties
    Alignment alignment = Alignment::Start;
    int style = 0;
    int outline = -1;
    // A style sheet entry being read
    int entryStyle = 0;
    int entryOutline = -1;
    bool entryIsParagraphStyle = true;
    QByteArray entryName;
};

// Destinations whose text is not part of the document.
bool isSkippedDestination(std::string_view word)
{
    static constexpr std::string_view words[] = {"info",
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
                                                 "lchars"};
    for (std::string_view w : words) {
        if (w == word)
            return true;
    }
    return false;
}

bool isUnderline(std::string_view word)
{
    static constexpr std::string_view words[]
        = {"ul",       "uld",       "uldash",     "uldashd",   "uldashdd",   "uldb",
           "ulth",     "ulw",       "ulwave",     "ulhwave",   "ululdbwave", "ulthd",
           "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ulldash"};
    for (std::string_view w : words) {
        if (w == word)
            return true;
    }
    return false;
}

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
    Group &state() { return m_groups.back(); }
    void controlWord(std::string_view word, bool hasParameter, int parameter);
    void textByte(char byte);
    void flush();
    void addText(const QString &text);
    void endParagraph();
    void commitStyleEntry();
    int codePage();
    QString decode(const QByteArray &bytes, int codePage);

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    int m_overflow = 0; // groups opened beyond kGroupLimit
    int m_skip = 0; // characters still to skip after \u
    int m_documentCodePage = kDefaultCodePage;
    int m_defaultFont = -1;
    QHash<int, int> m_fontCodePages;
    int m_fontBeingDefined = -1;
    QList<QString> m_colors; // RRGGBB, empty for the automatic colour
    int m_red = -1, m_green = -1, m_blue = -1;
    QHash<int, int> m_styleHeadings; // paragraph style number -> heading 1..6
    QByteArray m_pending; // text bytes not decoded yet
    int m_pendingCodePage = 0;
    std::map<int, QStringDecoder> m_decoders;
    RichText m_text;
};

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
        it = m_decoders.emplace(page, std::move(decoder)).first;
    }
    return it->second.decode(bytes);
}

int RtfReader::codePage()
{
    const Group &g = state();
    const int font = g.font >= 0 ? g.font : m_defaultFont;
    return m_fontCodePages.value(font, m_documentCodePage);
}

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
        if (const int page = codePage(); page != m_pendingCodePage) {
            flush();
            m_pendingCodePage = page;
        }
        m_pending.append(byte);
        return;
    case Destination::ColorTable:
        if (byte == ';') {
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

void RtfReader::commitStyleEntry()
{
    Group &g = state();
    if (g.entryIsParagraphStyle) {
        const QString name = QString::fromLatin1(g.entryName).trimmed().toLower();
        int heading = 0;
        if (name.startsWith(QStringLiteral("heading "))) {
            bool ok = false;
            const int level = name.mid(8).toInt(&ok);
            if (ok && level >= 1)
                heading = std::min(level, 6);
        }
        if (heading == 0 && g.entryOutline >= 0 && g.entryOutline <= 8)
            heading = std::min(g.entryOutline + 1, 6);
        if (heading > 0)
            m_styleHeadings.insert(g.entryStyle, heading);
        else
            m_styleHeadings.remove(g.entryStyle);
    }
    g.entryName.clear();
    g.entryIsParagraphStyle = false; // one entry per group
}

void RtfReader::endParagraph()
{
    flush();
    const Group &g = state();
    int heading = 0;
    if (g.outline >= 0 && g.outline <= 8)
        heading = std::min(g.outline + 1, 6);
    else
        heading = m_styleHeadings.value(g.style);
    m_text.endParagraph(heading, g.alignment);
}

void RtfReader::controlWord(std::string_view word, bool hasParameter, int parameter)
{
    Group &g = state();
    const bool on = !hasParameter || parameter != 0;
    if (g.destination == Destination::Skip)
        return;

    // Destinations
    if (word == "fonttbl") {
        g.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        g.destination = Destination::ColorTable;
        return;
    }
    if (word == "stylesheet") {
        g.destination = Destination::StyleSheet;
        return;
    }
    if (isSkippedDestination(word)) {
        g.destination = Destination::Skip;
        return;
    }
    if (word == "fldrslt" || word == "field") {
        g.ignorable = false;
        return;
    }

    switch (g.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (word == "f" && hasParameter)
            m_fontBeingDefined = parameter;
        else if (word == "fcharset" && m_fontBeingDefined >= 0)
            m_fontCodePages.insert(m_fontBeingDefined,
                                   codePageOfCharset(parameter, m_documentCodePage));
        else if (word == "cpg" && m_fontBeingDefined >= 0 && parameter > 0)
            m_fontCodePages.insert(m_fontBeingDefined, parameter);
        else if (g.ignorable)
            g.destination = Destination::Skip;
        return;
    case Destination::ColorTable:
        if (word == "red")
            m_red = parameter;
        else if (word == "green")
            m_green = parameter;
        else if (word == "blue")
            m_blue = parameter;
        return;
    case Destination::StyleSheet:
    case Destination::StyleEntry:
        if (g.ignorable) {
            g.destination = Destination::Skip;
        } else if (word == "s") {
            g.entryStyle = parameter;
        } else if (word == "outlinelevel") {
            g.entryOutline = parameter;
        } else if (word == "cs" || word == "ds" || word == "ts") {
            g.entryIsParagraphStyle = false;
        }
        return;
    case Destination::Text:
        break;
    }

    if (g.ignorable) {
        // An unknown destination marked ignorable
        g.destination = Destination::Skip;
        return;
    }
    if (word == "par" || word == "sect" || word == "page") {
        if (word == "par" || m_text.paragraphOpen() || !m_pending.isEmpty())
            endParagraph();
    } else if (word == "cell" || word == "nestcell" || word == "row" || word == "nestrow") {
        flush();
        if (m_text.paragraphOpen())
            endParagraph();
    } else if (word == "line") {
        flush();
        if (!g.hidden)
            m_text.addLineBreak();
    } else if (word == "tab") {
        flush();
        addText(QStringLiteral("\t"));
    } else if (word == "u") {
        flush();
        const int code = parameter < 0 ? parameter + 65536 : parameter;
        if (code >= 0 && code <= 0xFFFF)
            addText(QString(QChar(char16_t(code))));
        m_skip = g.unicodeSkip;
        return;
    } else if (word == "uc") {
        g.unicodeSkip = std::clamp(parameter, 0, 16);
    } else if (word == "emdash") {
        addText(QStringLiteral("\u2014"));
    } else if (word == "endash") {
        addText(QStringLiteral("\u2013"));
    } else if (word == "bullet") {
        addText(QStringLiteral("\u2022"));
    } else if (word == "lquote") {
        addText(QStringLiteral("\u2018"));
    } else if (word == "rquote") {
        addText(QStringLiteral("\u2019"));
    } else if (word == "ldblquote") {
        addText(QStringLiteral("\u201C"));
    } else if (word == "rdblquote") {
        addText(QStringLiteral("\u201D"));
    } else if (word == "enspace" || word == "emspace" || word == "qmspace") {
        addText(QStringLiteral(" "));
    } else if (word == "b") {
        g.format.bold = on;
    } else if (word == "i") {
        g.format.italic = on;
    } else if (isUnderline(word)) {
        g.format.underline = on;
    } else if (word == "ulnone") {
        g.format.underline = false;
    } else if (word == "v") {
        g.hidden = on;
    } else if (word == "fs") {
        if (parameter > 0 && parameter <= 3276)
            g.format.halfPoints = parameter;
    } else if (word == "cf") {
        g.format.color
            = parameter > 0 && parameter < m_colors.size() ? m_colors.at(parameter) : QString();
    } else if (word == "f") {
        g.font = parameter;
    } else if (word == "plain") {
        g.format = RunFormat();
        g.format.halfPoints = 24;
        g.hidden = false;
        g.font = m_defaultFont;
    } else if (word == "pard") {
        g.alignment = Alignment::Start;
        g.style = 0;
        g.outline = -1;
    } else if (word == "ql") {
        g.alignment = Alignment::Start;
    } else if (word == "qc") {
        g.alignment = Alignment::Center;
    } else if (word == "qr") {
        g.alignment = Alignment::End;
    } else if (word == "qj" || word == "qd") {
        g.alignment = Alignment::Justify;
    } else if (word == "s") {
        g.style = parameter;
    } else if (word == "outlinelevel") {
        g.outline = parameter;
    } else if (word == "ansicpg") {
        if (parameter > 0)
            m_documentCodePage = parameter;
    } else if (word == "mac") {
        m_documentCodePage = 10000;
    } else if (word == "pc") {
        m_documentCodePage = 437;
    } else if (word == "pca") {
        m_documentCodePage = 850;
    } else if (word == "deff") {
        m_defaultFont = parameter;
        if (g.font < 0)
            g.font = parameter;
    }
    m_skip = 0;
}

QString RtfReader::read()
{
    Group root;
    root.format.halfPoints = 24; // RTF's default size, 12 points
    m_groups.push_back(root);
    const qsizetype size = m_data.size();
    while (m_pos < size) {
        const char c = m_data.at(m_pos++);
        if (c == '{') {
            flush();
            m_skip = 0;
            if (int(m_groups.size()) >= kGroupLimit) {
                ++m_overflow;
                continue;
            }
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
            if (m_overflow > 0) {
                --m_overflow;
                continue;
            }
            if (state().destination == Destination::FontTable)
                m_fontBeingDefined = -1;
            if (m_groups.size() > 1)
                m_groups.pop_back();
        } else if (c == '\\') {
            if (m_pos >= size)
                break;
            const char next = m_data.at(m_pos);
            if (std::isalpha(static_cast<unsigned char>(next))) {
                const qsizetype start = m_pos;
                while (m_pos < size && m_pos - start < 32
                       && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos))))
                    ++m_pos;
                const std::string_view word(m_data.constData() + start, size_t(m_pos - start));
                bool negative = false;
                bool hasParameter = false;
                qint64 parameter = 0;
                if (m_pos < size && m_data.at(m_pos) == '-') {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < size && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos)))) {
                    hasParameter = true;
                    if (parameter < 1000000000)
                        parameter = parameter * 10 + (m_data.at(m_pos) - '0');
                    ++m_pos;
                }
                if (m_pos < size && m_data.at(m_pos) == ' ')
                    ++m_pos;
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
            case '\n':
                flush();
                controlWord("par", false, 0);
                break;
            default:
                break; // \- optional hyphen, \| and \: index marks
            }
        } else if (c == '\r' || c == '\n') {
            continue;
        } else {
            textByte(c);
        }
    }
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
