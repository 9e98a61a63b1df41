// The common part of the older label classes (LabelBMFont, LabelTTF): a node that shows its
// text through a Label child of the matching kind, sized like it, and passes colour and opacity
// on to it.
#pragma once

#include <string>

#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"
#include "rook/scene/label/LabelProtocol.h"

namespace rook {

class Label;

class LegacyLabel : public Node, public LabelProtocol, public BlendProtocol {
public:
    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    // The label that draws the text.
    Label* getRenderLabel() const { return _label; }

    const Size& getContentSize() const override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    LegacyLabel();
    ~LegacyLabel() override;

    Label* _label = nullptr;  // retained, also a child
};

} // namespace rook
