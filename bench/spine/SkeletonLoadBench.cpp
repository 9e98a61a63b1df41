// Loading skeleton data of 10,000 bones, each the child of the one before (the deepest a
// skeleton gets), from its JSON form, beside a hand-written loader that parses the same text and
// makes the same bone records with their parents found through a hash map: the loader's cost per
// bone should stay a small multiple of the peer's, whatever the number of bones.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "bench/support/SideBySide.h"
#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/SkeletonJson.h"

namespace {

std::string chainJson(int bones)
{
    std::string json = "{\"bones\": [{\"name\": \"b0\"}";
    for (int i = 1; i < bones; ++i)
        json += ", {\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) + "\", \"x\": 1, \"length\": 2}";
    return json + "]}";
}

// The peer: the same bone records, by hand.
std::vector<spine::BoneData> loadByHand(const std::string& text)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    std::vector<spine::BoneData> bones;
    std::unordered_map<std::string, int> indices;
    for (const rapidjson::Value& map : document["bones"].GetArray()) {
        spine::BoneData bone;
        bone.index = static_cast<int>(bones.size());
        bone.name = map["name"].GetString();
        if (!indices.emplace(bone.name, bone.index).second)
            return {};
        auto parent = map.FindMember("parent");
        if (parent != map.MemberEnd()) {
            auto found = indices.find(parent->value.GetString());
            if (found == indices.end())
                return {};
            bone.parent = found->second;
        }
        auto x = map.FindMember("x");
        bone.x = x != map.MemberEnd() ? static_cast<float>(x->value.GetDouble()) : 0;
        auto length = map.FindMember("length");
        bone.length = length != map.MemberEnd() ? static_cast<float>(length->value.GetDouble()) : 0;
        bones.push_back(bone);
    }
    return bones;
}

} // namespace

int main()
{
    for (int count : {1000, 10000}) {
        const std::string text = chainJson(count);
        int oursBones = 0, oursParent = 0, peerBones = 0, peerParent = 0;
        const std::string figure = "load " + std::to_string(count) + " chained bones";
        const bench::SideBySideResult result = bench::sideBySide(
            figure, "by-hand", count, 5,
            [&] {
                spine::SkeletonJson json(nullptr);
                auto data = json.readSkeletonData(text);
                oursBones = data ? static_cast<int>(data->bones.size()) : 0;
                oursParent = data ? data->bones.back().parent : 0;
            },
            [&] {
                const std::vector<spine::BoneData> bones = loadByHand(text);
                peerBones = static_cast<int>(bones.size());
                peerParent = bones.empty() ? 0 : bones.back().parent;
            });
        if (oursBones != count || peerBones != count || oursParent != peerParent) {
            std::printf("%s: the two sides did not make the same bones (%d, %d)\n", figure.c_str(), oursBones, peerBones);
            return 1;
        }
        bench::printSideBySide(figure + " (per bone)", "by-hand", result);
    }
    return 0;
}
