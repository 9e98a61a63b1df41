// The reader registry: every editor object is loaded by the reader that rook::ObjectFactory
// makes under the object's (translated) class name followed by "Reader"; widget files also
// create their widgets by class name. Each reader class registers itself at start-up; the GUI
// reader, the serializer and the layout loader register their lists again when they are made
// (the factory keeps the first record of a name, so this changes nothing but makes sure every
// reader listed is linked in, and registered again after the factory is destroyed); each list
// holds a name once. A game registers the readers of its own classes the same way.
//
// Adding a reader: give the class the static getInstance and createInstance of the reader
// convention (NodeReaderProtocol.h), a static ObjectFactory::TypeInfo in its source, and a row
// in the lists in ReaderRegistry.cpp that load its class.
#pragma once

#include <cstddef>
#include <vector>

#include "rook/foundation/ObjectFactory.h"

namespace rookstudio {

struct ReaderRegistration {
    const char* className;
    rook::ObjectFactory::Instance creator;
};

void registerClasses(const ReaderRegistration* rows, size_t count);

// The rows each list registers, each name once.
std::vector<ReaderRegistration> widgetFileRows();
std::vector<ReaderRegistration> xmlReaderRows();
std::vector<ReaderRegistration> layoutReaderRows();

// The widget readers and widget classes of the older widget files (GUI reader).
void registerWidgetFileClasses();
// The readers that write options tables from editor XML (serializer).
void registerXmlReaderClasses();
// The node readers of binary layouts and JSON layouts, with the widget classes JSON layouts
// build by name (layout loader).
void registerLayoutReaderClasses();

} // namespace rookstudio
