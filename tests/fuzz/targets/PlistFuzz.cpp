// Property lists: the XML and binary readers, the conversion to Value, and the writers fed
// with what was read.
#include "tests/fuzz/FuzzTargets.h"

#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtilsApple.h"

#include "ios/PropertyList.h"

#include <cstring>
#include <string>

namespace {

void readAndWriteBack(const uint8_t* data, size_t size, bool binary)
{
    ios::PlistObject root;
    bool parsed = binary ? ios::PropertyList::readBinary(data, size, root) : ios::PropertyList::readXML(data, size, root);
    if (!parsed)
        return;
    rook::Value value = rook::FileUtilsApple::convertPlistObjectToValue(root);
    ios::PlistObject again;
    if (rook::FileUtilsApple::convertValueToPlistObject(value, again)) {
        std::string bytes;
        ios::PropertyList::writeXML(again, bytes);
        ios::PropertyList::writeBinary(again, bytes);
    }
    std::string raw;
    if (ios::PropertyList::writeBinary(root, raw)) {
        ios::PlistObject reread;
        ios::PropertyList::readBinary(raw.data(), raw.size(), reread);
    }
}

} // namespace

int fuzzXmlPlist(const uint8_t* data, size_t size)
{
    readAndWriteBack(data, size, false);
    return 0;
}

int fuzzBinaryPlist(const uint8_t* data, size_t size)
{
    // The magic is written over the first bytes so that mutations reach the object table.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < 8)
        bytes.resize(8, '\0');
    memcpy(&bytes[0], "bplist00", 8);
    readAndWriteBack(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true);
    return 0;
}
