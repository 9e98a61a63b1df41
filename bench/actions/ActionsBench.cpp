// The action manager stepping N nodes (1,000 and 10,000), each running a sequence of an eased
// move and a fade, through 600 frames of 1/60 s (the whole of both actions), beside the same
// motion written by hand: the same nodes moved and faded by a loop that knows the two phases
// and the curve. Prints the cost per node per frame of each, and their ratio; the end states
// of the two must agree. bench/instructions.sh prints the instructions of each.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/actions/TweenFunction.h"

using namespace rook;

namespace {

constexpr int kFrames = 600;
constexpr float kFrame = 1.f / 60.f;
constexpr float kPhase = 5.f; // seconds of the move, then of the fade

Vec2 moveOf(int i) { return Vec2(static_cast<float>(i % 100), 50.f); }

std::vector<Node*> makeNodes(int count)
{
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        node->retain();
        nodes.push_back(node);
    }
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return nodes;
}

void dropNodes(std::vector<Node*>& nodes)
{
    for (Node* node : nodes)
        node->release();
    nodes.clear();
}

// The motion written by hand, each node with its own clock as each action has: the move eased
// by the sine curve over the first phase, then the opacity faded over the second.
struct HandMotion {
    Node* node;
    Vec2 start;
    Vec2 delta;
    float elapsed;
    bool started;
    bool fading;
};

void __attribute__((noinline)) handFrame(std::vector<HandMotion>& motions)
{
    for (HandMotion& m : motions) {
        // The frame on which a motion starts does not count, as for actions.
        m.elapsed = m.started ? m.elapsed + kFrame : 0.f;
        m.started = true;
        const float t = m.elapsed / kPhase;
        if (t < 1.f) {
            const float eased = tweenfunc::sineEaseInOut(t);
            m.node->setPosition(m.start.x + m.delta.x * eased, m.start.y + m.delta.y * eased);
            continue;
        }
        if (!m.fading) {
            // The move ends exactly where it goes.
            m.fading = true;
            m.node->setPosition(m.start.x + m.delta.x, m.start.y + m.delta.y);
        }
        const float fade = std::min(1.f, t - 1.f);
        m.node->setOpacity(static_cast<uint8_t>(static_cast<int>(255.f - 255.f * fade) & 0xFF));
    }
}

// The end state of all nodes as one text, to compare the two runs.
std::string endState(const std::vector<Node*>& nodes)
{
    double x = 0, y = 0;
    long opacity = 0;
    for (Node* node : nodes) {
        x += node->getPositionX();
        y += node->getPositionY();
        opacity += node->getOpacity();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %.3f %ld", x, y, opacity);
    return text;
}

void compare(int count)
{
    std::vector<Node*> engineNodes, handNodes;
    ActionManager* manager = nullptr;
    std::vector<HandMotion> motions;
    std::string engineEnd, handEnd;
    const long operations = static_cast<long>(count) * kFrames;
    const std::string figure = "eased move+fade " + std::to_string(count);
    const bench::SideBySideResult result = bench::sideBySide(
        figure, "by-hand", operations, 3,
        [&] {
            // Set-up and tear-down of each round are outside the measure: see below.
            for (int frame = 0; frame < kFrames; ++frame)
                manager->update(kFrame);
        },
        [&] {
            for (int frame = 0; frame < kFrames; ++frame)
                handFrame(motions);
        },
        // Before each side: fresh nodes, and their actions or motions.
        [&] {
            dropNodes(engineNodes);
            if (manager)
                manager->release();
            manager = new ActionManager();
            engineNodes = makeNodes(count);
            for (int i = 0; i < count; ++i) {
                auto* move = EaseSineInOut::create(MoveBy::create(kPhase, moveOf(i)));
                manager->addAction(Sequence::create(move, FadeOut::create(kPhase), nullptr), engineNodes[i], false);
            }
            AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        },
        [&] {
            dropNodes(handNodes);
            handNodes = makeNodes(count);
            motions.clear();
            for (int i = 0; i < count; ++i)
                motions.push_back({handNodes[i], handNodes[i]->getPosition(), moveOf(i), 0.f, false, false});
        });
    engineEnd = endState(engineNodes);
    handEnd = endState(handNodes);
    bench::printSideBySide(figure + " (per node-frame)", "by-hand", result, 2.0);
    if (engineEnd != handEnd)
        std::printf("  end states differ: actions %s, by hand %s\n", engineEnd.c_str(), handEnd.c_str());
    dropNodes(engineNodes);
    dropNodes(handNodes);
    if (manager)
        manager->release();
}

} // namespace

int main()
{
    std::printf("actions: an eased move then a fade on every node, 600 frames\n");
    for (int count : {1000, 10000})
        compare(count);
    return 0;
}
