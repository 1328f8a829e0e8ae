// PageView: pages (Layouts, each the view's size) side by side horizontally
// in a clipped inner container.
//
// A turn (scrollToPage, or the end of a drag) glides the container over
// 0.3 s on the view's per-frame timer; when it completes the current page
// index changes and Turning (0) is sent, also for a turn to the current
// page. A drag moves the container with the finger, clamped to the pages;
// when it lifts, a swipe of 50 points or more turns one page in the drag
// direction (clamped to the page range), a shorter one settles back with the
// event. addChild of a Layout adds it as a page; other nodes are plain
// children of the view. Touch starts enabled.
#pragma once

#include "engine/ui/scroll_view.h"

namespace engine {

class PageView : public ContentView {
public:
    static constexpr float kTurnSeconds = 0.3f;
    static constexpr float kSwipeDistance = 50;

    // Autoreleased.
    static PageView* create();
    PageView();
    ~PageView() override;
    bool init() override;

    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    // In page order.
    Array* getPages() const { return pages_; }
    Layout* getPage(int index) const;
    void scrollToPage(int index);
    int getCurPageIndex() const { return current_; }
    bool isTurning() const { return glide_.active; }

    // The handler gets (this, event). The target is not retained; a null
    // target clears the listener.
    void addEventListener(EngineObject* target, PageHandler handler);

    // Layouts are pages; other nodes are plain children of the view.
    using ContentView::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The pages.
    Array* getChildren() override;
    size_t getChildrenCount() const override;
    // Layouts appended as pages (others as plain children), arranged once.
    void addWidgets(const std::vector<Widget*>& widgets) override;

    void setContentSize(const Size& size) override;
    bool reachesTakeOver(const Point& moved) const override;
    void scrollByDrag(const Point& delta) override;
    void scrollDragEnded(const Point& moved) override;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;

private:
    // Inserts without arranging; false (logged) for a null page or one with
    // a parent.
    bool takePage(Layout* page, int index);
    void arrangePages();
    void turnTo(int index);
    void stepTurn(float dt);
    float pageX(int index) const;

    Array* pages_ = nullptr;  // held
    int current_ = 0;
    int target_ = 0;
    detail::Glide glide_;
    EngineObject* listenerTarget_ = nullptr;
    PageHandler handler_ = nullptr;
};

}  // namespace engine
