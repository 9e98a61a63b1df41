// Reads skeleton data from its binary form, the 3.8 layout of the same format as the JSON form
// (see SkeletonData.h), into the same records as SkeletonJson.
//
// Numbers are big-endian: 4-byte integers and IEEE floats, 2-byte vertex indices; counts and
// indices are variable-length integers of 7 bits a byte (low first, the high bit set on all but
// the last; some signed ones zig-zagged); strings are a length plus one (0 for none) then UTF-8
// bytes; names of attachments, skins, events and attachment keys are indices into a table of
// strings near the start. Colours are 0xRRGGBBAA (dark colours 0x00RRGGBB, -1 for none).
//
//   header   hash, version ("3.8..."), x, y, width, height, nonessential flag;
//            nonessential: fps, images folder, audio folder
//   strings  count, strings
//   bones    count; name, parent index (not for the first), rotation, x, y, scaleX, scaleY,
//            shearX, shearY, length, transform mode, skin flag; nonessential: colour
//   slots    count; name, bone, colour, dark colour, attachment (string table), blend mode
//   ik, transform and path constraints, each a count and the constraints' setups
//   skins    the default skin's attachments (a slot count, 0 for none), then a count of skins,
//            each with name, bones, constraints and attachments by slot
//   events   count; name, int, float, string, audio (with volume and balance)
//   animations  count; name, then slot, bone, IK, transform, path, deform, draw order and
//            event timelines
//
// Lengths, positions and sizes are multiplied by `scale`.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spine {

class Atlas;
class SkeletonData;

class SkeletonBinary {
public:
    // Attachments take their regions from the atlas (none without one).
    explicit SkeletonBinary(std::shared_ptr<Atlas> atlas) : _atlas(std::move(atlas)) {}

    float scale = 1;

    // Null, with getError() set, for bytes that are not skeleton data of the 3.8 layout.
    std::shared_ptr<SkeletonData> readSkeletonData(const unsigned char* bytes, size_t size);
    std::shared_ptr<SkeletonData> readSkeletonData(const std::string& bytes)
    {
        return readSkeletonData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    const std::string& getError() const { return _error; }
    // What was left out of the last data read.
    const std::vector<std::string>& getWarnings() const { return _warnings; }

private:
    std::shared_ptr<Atlas> _atlas;
    std::string _error;
    std::vector<std::string> _warnings;
};

} // namespace spine
