// rookstudio::PageViewReader: the reader of the editor's page views (rook::ui::PageView), read
// exactly as panels in all four forms (the older JSON form gives them background colours of their
// own). The pages are placed by the loaders. Options table: LayoutProps.
#pragma once

#include "rook/editor-support/readers/widgets/LayoutReader.h"

namespace rookstudio {

class PageViewReader : public LayoutReader {
public:
    static PageViewReader* getInstance();
    static rook::Ref* createInstance();

    // Every form is the layout reader's (the widget's kind picks the JSON colour defaults); a
    // binary layout makes a page view.
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;

protected:
    PageViewReader() = default;
};

} // namespace rookstudio
