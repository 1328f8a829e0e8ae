// ListView: a ScrollView whose widget children are items stacked at once,
// top to bottom (vertical) or left to right (horizontal), with the margin
// between them. The inner size is the sum of the item sizes and margins
// (at least the view's). addChild of a widget pushes it as an item; the
// gravity is recorded.
#pragma once

#include "engine/ui/scroll_view.h"

namespace engine {

enum class ListViewGravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

class ListView : public ScrollView {
public:
    // Autoreleased.
    static ListView* create();
    ~ListView() override;
    bool init() override;

    void pushBackItem(Widget* item);
    void insertItem(Widget* item, int index);
    void removeItem(int index);
    void removeAllItems();
    // In item order.
    Array* getItems() const { return items_; }
    Widget* getItem(int index) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(ListViewGravity gravity) { gravity_ = gravity; }
    ListViewGravity getGravity() const { return gravity_; }
    // Stacks the items again (after an item changed its size).
    void refreshView();

    using ScrollView::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Every widget pushed back as an item, stacked once.
    void addWidgets(const std::vector<Widget*>& widgets) override;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
    // The view's size or direction changed: the items are stacked again.
    void innerSizeChanged() override;

private:
    // Inserts without stacking; false (logged) for a null item or one with
    // a parent.
    bool takeItem(Widget* item, int index);

    Array* items_ = nullptr;  // held
    float margin_ = 0;
    ListViewGravity gravity_ = ListViewGravity::CenterVertical;
    bool stacking_ = false;
};

}  // namespace engine
