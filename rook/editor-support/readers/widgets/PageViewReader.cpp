#include "rook/editor-support/readers/widgets/PageViewReader.h"

#include <new>

#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/containers/PageView.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("PageViewReader", &PageViewReader::createInstance);
}

PageViewReader* PageViewReader::getInstance()
{
    static PageViewReader* instance = new (std::nothrow) PageViewReader();
    return instance;
}

rook::Ref* PageViewReader::createInstance() { return getInstance(); }

rook::Node* PageViewReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::ui::PageView* pageView = rook::ui::PageView::create();
    if (pageView != nullptr)
        applyOptions(pageView, options);
    return pageView;
}

} // namespace rookstudio
