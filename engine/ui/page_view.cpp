/*
 * Lays pages side by side in an inner container and shows one by moving that container left by
 * whole view widths. Changes to the page list or the view size go through arrangePages, which
 * sizes and places everything and jumps to the current page. scrollToPage instead starts a glide
 * that stepTurn advances on the scheduler, updating current_ and telling the listener on arrival.
 * A drag moves the container directly and, when it ends, hands over to scrollToPage.
 */
#include "engine/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

PageView* PageView::create() { return initialized(new PageView); }

PageView::PageView() = default;

PageView::~PageView() {
    if (pages_) pages_->release();
}

bool PageView::init() {
    // The array must exist before the base init: once inner_ is set, a size change runs
    // arrangePages, which reads pages_.
    pages_ = Array::create();
    if (!pages_) return false;
    pages_->retain();
    return ContentView::init();
}

Layout* PageView::getPage(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= pages_->count()) return nullptr;
    return static_cast<Layout*>(pages_->objectAtIndex(static_cast<size_t>(index)));
}

float PageView::pageX(int index) const {
    return -static_cast<float>(index) * getContentSize().width;
}

void PageView::arrangePages() {
    const Size& view = getContentSize();
    const int count = static_cast<int>(pages_->count());
    // Three pages in a 320 wide view give an inner width of 960 and pages at 0, 320 and 640; page
    // 2 shows when the container is at -640. Without pages the container keeps one view width.
    inner_->setSize({view.width * static_cast<float>(std::max(count, 1)), view.height});
    for (int i = 0; i < count; ++i) {
        Layout* page = getPage(i);
        page->setSize(view);
        page->setPosition(view.width * static_cast<float>(i), 0);
    }
    // Removing the last of three pages while it is current moves current_ from 2 to 1. The inner
    // max keeps the upper bound from falling below 0 when the list is empty, as std::clamp
    // requires.
    current_ = std::clamp(current_, 0, std::max(count - 1, 0));
    glide_.active = false;
    inner_->setPosition(pageX(current_), 0);
}

void PageView::addPage(Layout* page) { insertPage(page, static_cast<int>(pages_->count())); }

void PageView::insertPage(Layout* page, int index) {
    if (takePage(page, index)) arrangePages();
}

bool PageView::takePage(Layout* page, int index) {
    if (!page || page->getParent()) {
        detail::engineLog("PageView: a null page or one with a parent ignored");
        return false;
    }
    index = std::clamp(index, 0, static_cast<int>(pages_->count()));
    pages_->insertObject(page, static_cast<size_t>(index));
    inner_->addChild(page);
    return true;
}

void PageView::addWidgets(const std::vector<Widget*>& widgets) {
    for (Widget* w : widgets) {
        if (auto* page = dynamic_cast<Layout*>(w))
            takePage(page, static_cast<int>(pages_->count()));
        else
            Widget::addChild(w, w->getZOrder(), w->getTag());
    }
    arrangePages();
}

void PageView::removePage(Layout* page) {
    // Ignoring null lets removePageAtIndex pass on what getPage gives for an index out of range.
    if (!page || !pages_->containsObject(page)) return;
    Retained<Layout> hold(page);
    pages_->removeObject(page);
    inner_->removeChild(page, true);
    arrangePages();
}

void PageView::removePageAtIndex(int index) { removePage(getPage(index)); }

void PageView::removeAllPages() {
    pages_->removeAllObjects();
    inner_->removeAllChildrenWithCleanup(true);
    arrangePages();
}

void PageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (inner_) arrangePages();
}

void PageView::scrollToPage(int index) {
    turnTo(std::clamp(index, 0, std::max(static_cast<int>(pages_->count()) - 1, 0)));
}

void PageView::turnTo(int index) {
    target_ = index;
    // The glide starts from where the container is now, so a turn after a drag continues without a
    // jump.
    glide_.start(inner_->getPosition(), {pageX(index), 0}, kTurnSeconds);
    if (!isScheduled(handler(&PageView::stepTurn))) schedule(handler(&PageView::stepTurn));
}

void PageView::stepTurn(float dt) {
    // The listener may drop the last reference to this view during the call below.
    Retained<PageView> hold(this);
    if (glide_.active) inner_->setPosition(glide_.step(dt));
    if (glide_.active) return;
    // Unscheduled and with current_ updated before the listener runs, so the handler sees the new
    // page and can start another turn.
    unschedule(handler(&PageView::stepTurn));
    current_ = target_;
    if (listenerTarget_ && handler_) (listenerTarget_->*handler_)(this, PageEvent::Turning);
}

bool PageView::reachesTakeOver(const Point& moved) const {
    return std::fabs(moved.x) >= kTakeOverDistance;
}

void PageView::scrollByDrag(const Point& delta) {
    if (glide_.active) {
        glide_.active = false;
        unschedule(handler(&PageView::stepTurn));
    }
    // The leftmost position allowed, that of the last page; with three 320 wide pages a drag stays
    // within -640 to 0.
    const float last = pageX(std::max(static_cast<int>(pages_->count()) - 1, 0));
    inner_->setPositionX(std::clamp(inner_->getPositionX() + delta.x, last, 0.0f));
}

void PageView::scrollDragEnded(const Point& moved) {
    // Moving left goes to the next page, moving right to the previous one, by one page at most
    // however long the drag. A shorter drag glides back to the current page, and scrollToPage
    // clamps at both ends.
    int index = current_;
    if (moved.x <= -kSwipeDistance) ++index;
    if (moved.x >= kSwipeDistance) --index;
    scrollToPage(index);
}

void PageView::addEventListener(EngineObject* target, PageHandler handler) {
    listenerTarget_ = target;
    handler_ = target ? handler : nullptr;
}

// ---- children ----

void PageView::addChild(Node* child, int zOrder, int tag) {
    if (auto* page = dynamic_cast<Layout*>(child)) {
        page->setZOrder(zOrder);
        page->setTag(tag);
        addPage(page);
        return;
    }
    Widget::addChild(child, zOrder, tag);
}

void PageView::removeChild(Node* child, bool cleanup) {
    // A page's parent is the inner container and not this view, so it has to leave through
    // removePage.
    if (auto* page = dynamic_cast<Layout*>(child); page && pages_->containsObject(page)) {
        removePage(page);
        return;
    }
    Widget::removeChild(child, cleanup);
}

void PageView::removeAllChildrenWithCleanup(bool) { removeAllPages(); }
Array* PageView::getChildren() { return pages_; }
size_t PageView::getChildrenCount() const { return pages_->count(); }

// ---- clone ----

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyFrom(Widget* other) {
    ContentView::copyFrom(other);
    arrangePages();
}

}  // namespace engine
