/*
 * Bridges QString and pugixml: file names are converted to the local file encoding, attribute
 * names and values to and from UTF-8.
 */
#include "xmlhelpers.h"

#include <QFile>

std::unique_ptr<pugi::xml_document> CreateXmlDocument(const QString &Source)
{
    auto document = std::make_unique<pugi::xml_document>();
    if (!Source.isEmpty())
        document->load_file(QFile::encodeName(Source).constData());
    return document;
}

QString NodeAttributeValue(const pugi::xml_node &Node, const QString &Name)
{
    if (!Node)
        return {};
    return QString::fromUtf8(Node.attribute(Name.toUtf8().constData()).value());
}
