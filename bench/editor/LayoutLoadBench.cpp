// Loading one layout of 1,001 nodes (a root, 100 groups of 9 leaves; every node below the root
// positioned, scaled, rotated, coloured, made translucent, sized, tagged and given an editor
// action tag) through the layout loader, from the binary form (made by the serializer from the
// editor's XML) and from the equivalent older JSON form.
//
// Before anything is timed both forms are loaded once and their trees compared node by node
// (kind, child count, every property both forms carry), so the two figures build the same
// tree; each form also carries what the other cannot (the binary form names its nodes and gives
// each one its extension data and layout components and switches the colour and opacity cascade
// on; the JSON form gives each node an action-tag record as its user object), as its loader
// must do.
//
// Whole load: createNode of the file name, the way a game loads a layout: the file read (from
// the page cache, warm), verified (binary) or parsed (JSON), and the whole tree built. Each
// tree is freed before the next load, outside the measure, for both forms. Target: the binary form at least 5 times faster.
// Document: the file read and verified (binary) or read and parsed (JSON), no nodes built.
//
// Rounds alternate between the two forms and the lowest time of each counts, so that a busy
// machine slows both alike; bench/instructions.sh prints the instructions of each (the freeing
// is not counted either).
#include <unistd.h>

#include <flatbuffers/flatbuffers.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>

#include "bench/support/SideBySide.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/editor-support/timeline/ActionTimelineData.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"

using namespace rook;

namespace {

constexpr int kGroups = 100;
constexpr int kLeaves = 9;
constexpr size_t kNodes = 1 + kGroups * (1 + kLeaves);
constexpr double kTarget = 5.0;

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
        // The root: a plain node of the screen's size, nothing else set.
        const std::string xml = R"(<GameFile><PropertyGroup Name="Bench" Type="Layer" Version="3.10.0.0"/>)"
                                R"(<Content ctype="GameProjectContent"><Content>)"
                                R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Size X="960" Y="640"/>)"
                                R"(<Children>)" +
                                xmlGroups + "</Children></ObjectData></Content></Content></GameFile>";
        const std::string jsonRoot = R"({"classname": "Node", "options": {"width": 960, "height": 640, "visible": true},)"
                                     R"( "children": [)" +
                                     jsonGroups + "]}";
        rookstudio::RsbSerializer* serializer = rookstudio::RsbSerializer::getInstance();
        flatbuffers::FlatBufferBuilder* builder = serializer->buildPublishedDocumentFromXml(xml);
        if (builder != nullptr) {
            write("bench.rsb", std::string(reinterpret_cast<const char*>(builder->GetBufferPointer()), builder->GetSize()));
            serializer->releaseBuilder();
        }
        write("bench.json",
              R"({"rookVersion": "3.x", "nodeTree": )" + jsonRoot + R"(, "action": {"duration": 0, "speed": 1}})");
    }
    ~Layouts() { std::filesystem::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir;
};

// ---- the two trees agree ----

int actionTagOf(Node* node)
{
    if (auto* data = dynamic_cast<rookstudio::ComExtensionData*>(node->getComponent("ComExtensionData")))
        return data->getActionTag();
    if (auto* data = dynamic_cast<rookstudio::timeline::ActionTimelineData*>(node->getUserObject()))
        return data->getActionTag();
    return -1;
}

// The properties both forms carry, as text.
std::string describe(Node* node)
{
    const Vec2 position = node->getPosition();
    const Vec2 anchor = node->getAnchorPoint();
    const Size size = node->getContentSize();
    const Color3B color = node->getColor();
    char text[320];
    std::snprintf(text, sizeof text,
                  "%s children %zu position %.3f,%.3f scale %.3f,%.3f skew %.3f,%.3f anchor %.3f,%.3f size %.3f,%.3f "
                  "z %d visible %d opacity %d colour %d,%d,%d tag %d action tag %d",
                  typeid(*node).name(), node->getChildrenCount(), position.x, position.y, node->getScaleX(),
                  node->getScaleY(), node->getRotationSkewX(), node->getRotationSkewY(), anchor.x, anchor.y, size.width,
                  size.height, node->getLocalZOrder(), node->isVisible() ? 1 : 0, node->getOpacity(), color.r, color.g,
                  color.b, node->getTag(), actionTagOf(node));
    return text;
}

// The number of nodes of two trees that agree, or 0 after printing the first difference.
size_t agree(Node* binary, Node* json)
{
    const std::string a = describe(binary);
    const std::string b = describe(json);
    if (a != b) {
        std::printf("the two forms differ:\n  binary %s\n  json   %s\n", a.c_str(), b.c_str());
        return 0;
    }
    size_t count = 1;
    for (size_t i = 0; i < size_t(binary->getChildrenCount()); ++i) {
        const size_t below = agree(binary->getChildren().at(i), json->getChildren().at(i));
        if (below == 0)
            return 0;
        count += below;
    }
    return count;
}

void dropLoaded() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

// `count` operations as one counted section `section` (see bench/support/SideBySide.h), with
// the trees each one leaves freed outside the measure before the next; the seconds they took.
template <class Operation>
double countedApart(const std::string& section, long count, Operation&& operation)
{
    double seconds = 0;
    for (long i = 0; i < count; ++i) {
#ifdef ROOK_BENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
        const auto start = std::chrono::steady_clock::now();
        operation();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#ifdef ROOK_BENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
        dropLoaded();
    }
#ifdef ROOK_BENCH_CALLGRIND
    const std::string label = section + " " + std::to_string(count);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
#else
    (void)section;
#endif
    return seconds;
}

// Rounds alternating between the two forms (one round under valgrind), each running `count`
// operations of each form as the sections "<figure> binary" and "<figure> json"; the lowest
// time per operation of each.
template <class Binary, class Json>
bench::SideBySideResult alternate(const std::string& figure, long count, int rounds, Binary&& binary, Json&& json)
{
    bench::SideBySideResult result;
    if (bench::underValgrind())
        rounds = 1;
    for (int round = 0; round < rounds; ++round) {
        const double a = countedApart(figure + " binary", count, binary) * 1e9 / double(count);
        const double b = countedApart(figure + " json", count, json) * 1e9 / double(count);
        if (round == 0 || a < result.oursNanos)
            result.oursNanos = a;
        if (round == 0 || b < result.peerNanos)
            result.peerNanos = b;
    }
    return result;
}

void printFigure(const std::string& figure, const bench::SideBySideResult& r, bool withTarget)
{
    std::printf("%-30s binary %8.3f ms  json %8.3f ms  binary faster %5.2fx", figure.c_str(), r.oursNanos / 1e6,
                r.peerNanos / 1e6, r.oursNanos > 0 ? r.peerNanos / r.oursNanos : 0.0);
    if (withTarget)
        std::printf("  (target >= %.0fx)", kTarget);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main()
{
    const Layouts layouts;
    // Warm: the loader, its readers and the JSON timeline record exist, the files are cached.
    Node* binary = RSLoader::createNode("bench.rsb");
    Node* json = RSLoader::createNode("bench.json");
    if (binary == nullptr || json == nullptr) {
        std::printf("layout load: a form did not load\n");
        return 1;
    }
    const size_t agreeing = agree(binary, json);
    if (agreeing != kNodes) {
        std::printf("layout load: the forms agree on %zu nodes of %zu\n", agreeing, kNodes);
        return 1;
    }
    dropLoaded();
    std::printf("layout load: %zu nodes, the two forms agree node by node\n", kNodes);

    const bool valgrind = bench::underValgrind();
    const long loads = valgrind ? 3 : 20;
    const int rounds = 15;
    printFigure("whole load (per load)",
                alternate(
                    "layout", loads, rounds, [] { bench::keep(RSLoader::createNode("bench.rsb")); },
                    [] { bench::keep(RSLoader::createNode("bench.json")); }),
                true);

    const std::string binaryPath = (layouts.dir / "bench.rsb").string();
    const std::string jsonPath = (layouts.dir / "bench.json").string();
    const long documents = valgrind ? 3 : 50;
    printFigure("document alone (per document)",
                alternate(
                    "document", documents, rounds,
                    [&] {
                        const Data data = FileUtils::getInstance()->getDataFromFile(binaryPath);
                        bench::keep(RSLoader::verifyLayout(data.getBytes(), size_t(data.getSize()), "bench.rsb"));
                    },
                    [&] {
                        rapidjson::Document document;
                        bench::keep(rookstudio::JsonValueHelper::parseDocument(
                            document, FileUtils::getInstance()->getStringFromFile(jsonPath), jsonPath));
                    }),
                false);
    return 0;
}
