// Loading one layout of 1,001 nodes (a root, 100 groups of 9 leaves; every node positioned,
// scaled, rotated, coloured, tagged and given an editor action tag) through the layout loader,
// from the binary form (made by the serializer from the editor's XML) and from the equivalent
// older JSON form. Each load reads the file, builds the whole tree and frees it (the freeing is
// not timed). Target: the binary form at least 5 times faster than the JSON form. The
// "Document" pair times the formats alone: the file read and verified (binary) or read and
// parsed (JSON), without building nodes.
#include <benchmark/benchmark.h>

#include <flatbuffers/flatbuffers.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <rapidjson/document.h>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/foundation/Data.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"

using namespace rook;

namespace {

constexpr int kGroups = 100;
constexpr int kLeaves = 9;

std::string xmlNode(const char* kind, int index, const std::string& children)
{
    const std::string i = std::to_string(index);
    return std::string("<AbstractNodeData Name=\"n") + i + "\" Tag=\"" + i + "\" ActionTag=\"" + i +
           "\" RotationSkewX=\"" + std::to_string(index % 360) + "\" RotationSkewY=\"" + std::to_string(index % 360) +
           "\" Alpha=\"200\" ctype=\"" + kind + "\"><Position X=\"" + std::to_string(index % 97) + "\" Y=\"" +
           std::to_string(index % 89) + "\"/><Scale ScaleX=\"1.5\" ScaleY=\"0.5\"/>" +
           "<CColor A=\"255\" R=\"10\" G=\"20\" B=\"30\"/><Size X=\"10\" Y=\"10\"/>" + children + "</AbstractNodeData>";
}

std::string jsonNode(int index, const std::string& children)
{
    const std::string i = std::to_string(index);
    return R"({"classname": "Node", "options": {"tag": )" + i + R"(, "actionTag": )" + i + R"(, "x": )" +
           std::to_string(index % 97) + R"(, "y": )" + std::to_string(index % 89) +
           R"(, "scaleX": 1.5, "scaleY": 0.5, "rotationSkewX": )" + std::to_string(index % 360) +
           R"(, "rotationSkewY": )" + std::to_string(index % 360) +
           R"(, "opacity": 200, "colorR": 10, "colorG": 20, "colorB": 30, "width": 10, "height": 10,)" +
           R"( "visible": true}, "children": [)" + children + "]}";
}

struct Layouts {
    Layouts()
    {
        Director::getInstance();
        dir = std::filesystem::temp_directory_path() / ("rook-layout-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->addSearchPath(dir.string() + "/", true);

        std::string xmlGroups, jsonGroups;
        int index = 1;
        for (int g = 0; g < kGroups; ++g) {
            std::string xmlLeaves, jsonLeaves;
            const int group = index++;
            for (int l = 0; l < kLeaves; ++l) {
                const int leaf = index++;
                xmlLeaves += xmlNode("SingleNodeObjectData", leaf, "");
                jsonLeaves += (l ? ", " : "") + jsonNode(leaf, "");
            }
            xmlGroups += xmlNode("SingleNodeObjectData", group, "<Children>" + xmlLeaves + "</Children>");
            jsonGroups += (g ? ", " : "") + jsonNode(group, jsonLeaves);
        }
        const std::string xml = R"(<GameFile><PropertyGroup Name="Bench" Type="Layer" Version="3.10.0.0"/>)"
                                R"(<Content ctype="GameProjectContent"><Content>)"
                                R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Size X="960" Y="640"/>)"
                                R"(<Children>)" +
                                xmlGroups + "</Children></ObjectData></Content></Content></GameFile>";
        rookstudio::RsbSerializer* serializer = rookstudio::RsbSerializer::getInstance();
        flatbuffers::FlatBufferBuilder* builder = serializer->buildPublishedDocumentFromXml(xml);
        if (builder != nullptr) {
            write("bench.rsb", std::string(reinterpret_cast<const char*>(builder->GetBufferPointer()), builder->GetSize()));
            serializer->releaseBuilder();
        }
        write("bench.json", R"({"rookVersion": "3.x", "nodeTree": )" + jsonNode(0, jsonGroups) +
                                R"(, "action": {"duration": 0, "speed": 1}})");
    }
    ~Layouts() { std::filesystem::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir;
};

Layouts& layouts()
{
    static Layouts shared;
    return shared;
}

size_t countNodes(Node* node)
{
    size_t count = 1;
    for (Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

void loadRepeatedly(benchmark::State& state, const char* file)
{
    layouts();
    Node* first = RSLoader::createNode(file);
    if (first == nullptr || countNodes(first) != size_t(1 + kGroups * (1 + kLeaves))) {
        state.SkipWithError("the layout did not load whole");
        return;
    }
    for (auto _ : state) {
        Node* root = RSLoader::createNode(file);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}

void BM_Layout1001NodesBinary(benchmark::State& state) { loadRepeatedly(state, "bench.rsb"); }
BENCHMARK(BM_Layout1001NodesBinary)->Unit(benchmark::kMillisecond);

void BM_Layout1001NodesJson(benchmark::State& state) { loadRepeatedly(state, "bench.json"); }
BENCHMARK(BM_Layout1001NodesJson)->Unit(benchmark::kMillisecond);

void BM_Layout1001NodesBinaryDocument(benchmark::State& state)
{
    const std::string path = (layouts().dir / "bench.rsb").string();
    for (auto _ : state) {
        const Data data = FileUtils::getInstance()->getDataFromFile(path);
        benchmark::DoNotOptimize(RSLoader::verifyLayout(data.getBytes(), size_t(data.getSize()), "bench.rsb"));
    }
}
BENCHMARK(BM_Layout1001NodesBinaryDocument)->Unit(benchmark::kMillisecond);

void BM_Layout1001NodesJsonDocument(benchmark::State& state)
{
    const std::string path = (layouts().dir / "bench.json").string();
    for (auto _ : state) {
        rapidjson::Document document;
        benchmark::DoNotOptimize(
            rookstudio::JsonValueHelper::parseDocument(document, FileUtils::getInstance()->getStringFromFile(path), path));
    }
}
BENCHMARK(BM_Layout1001NodesJsonDocument)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
