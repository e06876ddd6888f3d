#pragma once

// Office Open XML parts (PPTX slides, DOCX documents and styles) as pugixml documents whose
// element and attribute names carry the standard prefixes. A file may bind any prefix to a
// namespace (or use a default namespace); pugixml's XPath knows no namespaces, so every name in a
// known namespace is renamed to the standard prefix before the selections run, and a name whose
// prefix is a standard one but bound elsewhere is renamed out of the way ("_p:sld").

#include <QByteArray>

#include <pugixml.hpp>

#include <memory>

namespace studio {

// The standard prefixes: "p" PresentationML, "a" DrawingML, "r" document relationships, "w"
// WordprocessingML, "mc" markup compatibility (the 2006 namespaces of ECMA-376).
// Parses Xml (UTF-8) keeping white-space-only text; null when it is not well-formed XML.
std::unique_ptr<pugi::xml_document> parseOfficeXml(const QByteArray &xml);

} // namespace studio
