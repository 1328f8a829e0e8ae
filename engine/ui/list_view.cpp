/*
 * Keeps the items in an array beside the child tree and derives their positions from their sizes.
 * Insertions and removals change both the array and the tree, then call refreshView, which sums
 * the sizes, resizes the inner container and places the items in array order. addChild turns a
 * widget into an item and passes other nodes to ScrollView; removeChild makes the same split by
 * looking in the array. Batch insertion goes through takeItem, so stacking happens once at the
 * end.
 */
#include "engine/ui/list_view.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

ListView* ListView::create() { return initialized(new ListView); }

ListView::~ListView() {
    if (items_) items_->release();
}

bool ListView::init() {
    items_ = Array::create();
    if (!items_) return false;
    items_->retain();
    return ScrollView::init();
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_->count()) return nullptr;
    return static_cast<Widget*>(items_->objectAtIndex(static_cast<size_t>(index)));
}

void ListView::pushBackItem(Widget* item) { insertItem(item, static_cast<int>(items_->count())); }

void ListView::insertItem(Widget* item, int index) {
    if (takeItem(item, index)) refreshView();
}

// Changes the array and the tree but leaves refreshView to the caller. The base addChild is named
// outright because this class's override leads back here through pushBackItem, and the calls would
// never end. An index outside the list is clamped, so -1 puts the item first.
bool ListView::takeItem(Widget* item, int index) {
    if (!item || item->getParent()) {
        detail::engineLog("ListView: a null item or one with a parent ignored");
        return false;
    }
    index = std::clamp(index, 0, static_cast<int>(items_->count()));
    items_->insertObject(item, static_cast<size_t>(index));
    ScrollView::addChild(item, item->getZOrder(), item->getTag());
    return true;
}

void ListView::addWidgets(const std::vector<Widget*>& widgets) {
    for (Widget* w : widgets) takeItem(w, static_cast<int>(items_->count()));
    refreshView();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (!item) return;
    // Keeps the item alive until this method returns, after the array and the tree have let go of
    // it.
    Retained<Widget> hold(item);
    items_->removeObject(item);
    ScrollView::removeChild(item, true);
    refreshView();
}

void ListView::removeAllItems() {
    items_->removeAllObjects();
    ScrollView::removeAllChildrenWithCleanup(true);
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::refreshView() {
    // Resizing the inner container below can lead back here through innerSizeChanged; the nested
    // call returns, since the outer one is about to place the items.
    if (stacking_) return;
    stacking_ = true;
    const bool horizontal = getDirection() == ScrollDirection::Horizontal;
    float total = 0;
    const size_t count = items_->count();
    for (size_t i = 0; i < count; ++i) {
        const Size& s = getItem(static_cast<int>(i))->getSize();
        total += (horizontal ? s.width : s.height) + (i > 0 ? margin_ : 0);
    }
    const Size& view = getContentSize();
    setInnerContainerSize(horizontal ? Size{total, view.height} : Size{view.width, total});
    const Size& inner = getInnerContainerSize();
    float offset = 0;
    for (size_t i = 0; i < count; ++i) {
        Widget* item = getItem(static_cast<int>(i));
        const Size& s = item->getSize();
        const Point& a = item->getAnchorPoint();
        if (horizontal) {
            item->setPosition(offset + s.width * a.x, inner.height - s.height * (1 - a.y));
            offset += s.width + margin_;
        } else {
            // y grows upwards, so stacking starts at the inner height. With inner height 200,
            // margin 10, heights 30 and 50 and anchor y 0.5, the tops are 200 and 160 and the
            // positions 185 and 135.
            const float top = inner.height - offset;
            item->setPosition(s.width * a.x, top - s.height * (1 - a.y));
            offset += s.height + margin_;
        }
    }
    stacking_ = false;
}

void ListView::innerSizeChanged() {
    ScrollView::innerSizeChanged();
    if (items_) refreshView();
}

void ListView::addChild(Node* child, int zOrder, int tag) {
    if (auto* item = dynamic_cast<Widget*>(child)) {
        item->setZOrder(zOrder);
        item->setTag(tag);
        pushBackItem(item);
        return;
    }
    ScrollView::addChild(child, zOrder, tag);
}

void ListView::removeChild(Node* child, bool cleanup) {
    long index = items_->indexOfObject(child);
    if (index >= 0) {
        removeItem(static_cast<int>(index));
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool) { removeAllItems(); }

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copyFrom(Widget* other) {
    auto* from = static_cast<ListView*>(other);
    // Set before the base copy, so that any stacking the copy causes already uses the right
    // margin.
    margin_ = from->margin_;
    gravity_ = from->gravity_;
    ScrollView::copyFrom(other);
}

}  // namespace engine
