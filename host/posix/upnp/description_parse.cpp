#include "description_parse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace host_upnp {
namespace {

const xmlNode *Child(const xmlNode *parent, const char *name)
{
    for (const xmlNode *node = parent->children; node != nullptr; node = node->next)
        if (node->type == XML_ELEMENT_NODE &&
            std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0)
            return node;
    return nullptr;
}

std::string ChildText(const xmlNode *parent, const char *name)
{
    const xmlNode *child = Child(parent, name);
    if (child == nullptr)
        return "";
    xmlChar *content = xmlNodeGetContent(child);
    std::string text = content != nullptr ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return text;
}

// The recursion is as deep as the document's nesting, which libxml2 bounds
// (256 levels unless asked for huge documents).
const xmlNode *FindDevice(const xmlNode *list, const std::string &udn)
{
    for (const xmlNode *node = list->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE ||
            std::strcmp(reinterpret_cast<const char *>(node->name), "device") != 0)
            continue;
        if (ChildText(node, "UDN") == udn)
            return node;
        if (const xmlNode *embedded = Child(node, "deviceList"))
            if (const xmlNode *found = FindDevice(embedded, udn))
                return found;
    }
    return nullptr;
}

}  // namespace

bool ParseDescription(const char *bytes, size_t length, const std::string &udn, FoundDevice *device)
{
    if (length > INT_MAX)
        return false;
    // Devices send sloppy XML; recover as far as the parser can, quietly.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> document(
        xmlReadMemory(bytes, static_cast<int>(length), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR |
                          XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!document)
        return false;
    bool found = false;
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (root != nullptr && std::strcmp(reinterpret_cast<const char *>(root->name), "root") == 0) {
        if (const xmlNode *element = FindDevice(root, udn)) {
            device->type = ChildText(element, "deviceType");
            device->udn = udn;
            device->friendlyName = ChildText(element, "friendlyName");
            device->modelName = ChildText(element, "modelName");
            // Where the device itself is reached, which its description may
            // name apart from the address it serves the description from.
            device->presentationUrl = ChildText(element, "presentationURL");
            found = !device->type.empty();
        }
    }
    return found;
}

}  // namespace host_upnp
