#include "rook/scene/menu/Menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/Truncate.h"
#include "rook/scene/Camera.h"
#include "rook/scene/menu/MenuItem.h"

namespace rook {

namespace {

// Gaps of the grid layouts, in points.
constexpr int kGridGap = 5;
constexpr int kWideGridGap = 10;

// A size as the whole points the grid layouts measure with; NaN and negative sizes count as 0.
unsigned int wholePoints(float size) { return truncateTo<unsigned int>(size); }

// Whether counts can lay out `items` children: every count positive and together at least
// as many places as there are items.
bool countsCoverItems(const std::vector<int>& counts, size_t items, const char* what)
{
    long long places = 0;
    for (int count : counts) {
        if (count <= 0) {
            RKLOGWARN("Menu::%s: a count of %d; every count must be positive", what, count);
            return false;
        }
        places += count;
    }
    if (places < static_cast<long long>(items)) {
        RKLOGWARN("Menu::%s: the counts place %lld items, the menu has %zu", what, places, items);
        return false;
    }
    return true;
}

std::vector<int> countsFrom(const ValueVector& values)
{
    std::vector<int> counts;
    counts.reserve(values.size());
    for (const Value& value : values)
        counts.push_back(value.asInt());
    return counts;
}

} // namespace

Menu* Menu::create()
{
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    Menu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item)
{
    return createWithArray(item ? Vector<MenuItem*>{item} : Vector<MenuItem*>());
}

Menu* Menu::createWithItems(MenuItem* first, va_list args)
{
    Vector<MenuItem*> items;
    for (MenuItem* item = first; item; item = va_arg(args, MenuItem*))
        items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    auto* menu = new (std::nothrow) Menu();
    if (menu && menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

// The node's destructor removes the touch listener registered for this menu.
Menu::~Menu() = default;

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;

    _enabled = true;
    const Size winSize = Director::getInstance()->getWinSize();
    setContentSize(winSize);
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPosition(winSize.width / 2, winSize.height / 2);

    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);

    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    if (_eventDispatcher)
        _eventDispatcher->addEventListenerWithSceneGraphPriority(createSingleTouchListener(true), this);
    return true;
}

std::string Menu::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<Menu | Tag = %d>", _tag);
    return buf;
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == _selectedItem)
        _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup)
{
    // The selection points at a child; it must not outlive the children.
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit()
{
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/)
{
    const Camera* camera = Camera::getVisitingCamera();
    if (_state != State::WAITING || !_visible || !_enabled || !camera)
        return false;
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;

    _selectedItem = getItemForTouch(touch, camera);
    if (!_selectedItem)
        return false;
    _state = State::TRACKING_TOUCH;
    _selectedWithCamera = camera;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/)
{
    MenuItem* current = getItemForTouch(touch, _selectedWithCamera);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    retain();
    if (_selectedItem) {
        _selectedItem->unselected();
        _selectedItem->activate();
    }
    _state = State::WAITING;
    _selectedWithCamera = nullptr;
    release();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    retain();
    if (_selectedItem)
        _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

MenuItem* Menu::getItemForTouch(Touch* touch, const Camera* camera)
{
    const Vec2 location = touch->getLocation();
    for (Node* child : _children) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Size& size = item->getContentSize();
        if (isScreenPointInRect(location, camera, item->getWorldToNodeTransform(),
                                Rect(0, 0, size.width, size.height), nullptr))
            return item;
    }
    return nullptr;
}

// ---- alignment ----

void Menu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kGridGap);
}

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    lineUp(padding, true);
}

void Menu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kGridGap);
}

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    lineUp(padding, false);
}

void Menu::lineUp(float padding, bool vertical)
{
    // The items' scaled extents along the line, padding apart, centred on the menu's centre;
    // a column runs downwards from the top, a row rightwards from the left.
    auto extent = [vertical](const Node* child) {
        return vertical ? child->getContentSize().height * child->getScaleY()
                        : child->getContentSize().width * child->getScaleX();
    };
    float total = -padding;
    for (Node* child : _children)
        total += extent(child) + padding;

    const float direction = vertical ? -1.0f : 1.0f;
    float edge = -direction * total / 2.0f;
    for (Node* child : _children) {
        const float e = extent(child);
        const float centre = edge + direction * e / 2.0f;
        if (vertical)
            child->setPosition(0, centre);
        else
            child->setPosition(centre, 0);
        edge += direction * (e + padding);
    }
}

void Menu::alignItemsInColumnsWithArray(const ValueVector& rows)
{
    alignItemsInColumns(countsFrom(rows));
}

void Menu::alignItemsInRowsWithArray(const ValueVector& columns)
{
    alignItemsInRows(countsFrom(columns));
}

void Menu::alignItemsInColumns(const std::vector<int>& rows)
{
    if (!countsCoverItems(rows, _children.size(), "alignItemsInColumns"))
        return;

    // Measure: each row is as high as its highest item; rows are kGridGap apart.
    std::vector<unsigned int> rowHeights;
    int height = -kGridGap;
    unsigned int rowHeight = 0;
    int inRow = 0;
    for (Node* child : _children) {
        rowHeight = std::max(rowHeight, wholePoints(child->getContentSize().height));
        if (++inRow >= rows[rowHeights.size()]) {
            height += static_cast<int>(rowHeight) + kGridGap;
            rowHeights.push_back(rowHeight);
            rowHeight = 0;
            inRow = 0;
        }
    }
    if (inRow > 0) { // a last row the items do not fill
        height += static_cast<int>(rowHeight) + kGridGap;
        rowHeights.push_back(rowHeight);
    }

    // Place: the items of a row share the menu's width evenly.
    const float menuWidth = _contentSize.width;
    int y = height / 2;
    float x = 0.0f, step = 0.0f;
    size_t row = 0;
    inRow = 0;
    for (Node* child : _children) {
        if (inRow == 0) {
            step = menuWidth / static_cast<float>(rows[row] + 1);
            x = step;
        }
        child->setPosition(x - menuWidth / 2.0f, static_cast<float>(y) - child->getContentSize().height / 2.0f);
        x += step;
        if (++inRow >= rows[row]) {
            y -= static_cast<int>(rowHeights[row]) + kGridGap;
            ++row;
            inRow = 0;
        }
    }
}

void Menu::alignItemsInRows(const std::vector<int>& columns)
{
    if (!countsCoverItems(columns, _children.size(), "alignItemsInRows"))
        return;

    // Measure: each column is as wide as its widest item; columns are kWideGridGap apart and
    // their items kGridGap apart.
    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    int width = -kWideGridGap;
    int columnHeight = -kGridGap;
    unsigned int columnWidth = 0;
    int inColumn = 0;
    for (Node* child : _children) {
        const Size& size = child->getContentSize();
        columnWidth = std::max(columnWidth, wholePoints(size.width));
        columnHeight += truncateToInt(size.height + kGridGap);
        if (++inColumn >= columns[columnWidths.size()]) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth) + kWideGridGap;
            columnWidth = 0;
            columnHeight = -kGridGap;
            inColumn = 0;
        }
    }
    if (inColumn > 0) { // a last column the items do not fill
        columnWidths.push_back(columnWidth);
        columnHeights.push_back(columnHeight);
        width += static_cast<int>(columnWidth) + kWideGridGap;
    }

    // Place: items kWideGridGap apart downwards, columns kGridGap apart.
    const float menuHeight = _contentSize.height;
    int x = width / -2;
    float y = 0.0f;
    size_t column = 0;
    inColumn = 0;
    for (Node* child : _children) {
        if (inColumn == 0)
            y = static_cast<float>(columnHeights[column]);
        child->setPosition(static_cast<float>(x + static_cast<int>(columnWidths[column] / 2)), y - menuHeight / 2.0f);
        y -= child->getContentSize().height + kWideGridGap;
        if (++inColumn >= columns[column]) {
            x += static_cast<int>(columnWidths[column]) + kGridGap;
            ++column;
            inColumn = 0;
        }
    }
}

} // namespace rook
