#pragma once

#include <QString>

#include <pugixml.hpp>

#include <memory>

// A new XML document; when Source is not empty, the file at Source is loaded into it (whether
// the load succeeded is not examined: a failed load leaves the document empty).
std::unique_ptr<pugi::xml_document> CreateXmlDocument(const QString &Source);

// The text of the node's attribute Name; empty when the node is null or has no such attribute.
QString NodeAttributeValue(const pugi::xml_node &Node, const QString &Name);
