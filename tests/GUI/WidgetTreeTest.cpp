/*
 * Checks the widget tree's visiting orders, hit testing, press tracking and reference counting. It
 * uses Probe widgets that log each call as "name event a,b". TreeFixture builds root -> panel ->
 * a, b. The expected logs pin down the order in which drawing, dispatch and lookup visit parents,
 * children and siblings, and the coordinates each widget receives.
 */
#include "GUI/quGUI/GUIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quGUI::BaseWindow;

// A rectangle that records every event it gets, in its local coordinates.
struct Probe : BaseWindow {
    Probe(std::vector<std::string>& journal, const char* probeName, int px, int py, int w, int h, bool claims = false)
        : log(journal), name(probeName), claimsPresses(claims)
    {
        x = px;
        y = py;
        width = w;
        height = h;
    }
    ~Probe() override { log.push_back(name + " destroyed"); }

    // Contains is asked with parent-local coordinates; the probe hits only inside its own
    // rectangle.
    BaseWindow* HitTest(int px, int py) override { return Contains(px, py) ? this : nullptr; }
    void Draw(int ox, int oy) override { Note("draw", ox, oy); }
    void DrawAfterChildren(int ox, int oy) override { Note("after", ox, oy); }
    bool OnMouseDown(int, int px, int py) override
    {
        Note("down", px, py);
        // Only the panel is built to claim, and only for a point inside it; a and b log the press
        // but never claim it.
        return claimsPresses && Contains(px, py);
    }
    bool OnMouseUp(int, int px, int py) override
    {
        Note("up", px, py);
        return false;
    }
    void OnMouseMove(int px, int py) override { Note("move", px, py); }
    void OnKeyDown(int key) override { Note("key", key, 0); }

    void Note(const char* what, int a, int b) { log.push_back(name + " " + what + " " + std::to_string(a) + "," + std::to_string(b)); }

    std::vector<std::string>& log;
    std::string name;
    bool claimsPresses;
};

struct Manager : quGUI::GUIManager {
    void Begin() override {}
    void End() override {}
};

// root -> panel (100,50 200x100, claims presses) -> a (10,10 50x20), b (40,10 50x20)
struct TreeFixture : ::testing::Test {
    void SetUp() override
    {
        panel = new Probe(log, "panel", 100, 50, 200, 100, true);
        a = new Probe(log, "a", 10, 10, 50, 20);
        b = new Probe(log, "b", 40, 10, 50, 20);
        // The tree takes the new widgets and the test never deletes them; the last test shows that
        // children go with their parent.
        manager.Root()->AddChild(panel);
        panel->AddChild(a);
        panel->AddChild(b);
    }
    std::vector<std::string> log;
    Manager manager;
    Probe* panel = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

}  // namespace

TEST_F(TreeFixture, DrawsParentsBeforeChildrenWithAbsoluteOrigins)
{
    // Draw receives the parent's absolute origin, not the widget's own, so a and b both get
    // 100,50, the panel's position.
    manager.Root()->DrawTree(0, 0);
    const std::vector<std::string> expected = {"panel draw 0,0",   "a draw 100,50", "a after 100,50",
                                               "b draw 100,50",    "b after 100,50", "panel after 0,0"};
    EXPECT_EQ(log, expected);
}

TEST_F(TreeFixture, AsksEveryChildFirstThenTheWidgetItself)
{
    // (115,65) is (15,15) in panel space, (5,5) for a at 10,10 and (-25,5) for b at 40,10. Every
    // child is asked, even when the point misses it, and the claiming panel answers last.
    EXPECT_TRUE(manager.Root()->DispatchMouseDown(0, 115, 65));
    const std::vector<std::string> expected = {"a down 5,5", "b down -25,5", "panel down 15,15"};
    EXPECT_EQ(log, expected);

    log.clear();
    // Moves and keys go the other way: the parent first, then the children in the order they were
    // added.
    manager.Root()->DispatchMouseMove(115, 65);
    const std::vector<std::string> moves = {"panel move 15,15", "a move 5,5", "b move -25,5"};
    EXPECT_EQ(log, moves);

    log.clear();
    manager.Root()->DispatchKeyDown(65);
    const std::vector<std::string> keys = {"panel key 65,0", "a key 65,0", "b key 65,0"};
    EXPECT_EQ(log, keys);
}

TEST_F(TreeFixture, FindAtPrefersLaterSiblingsAndChildren)
{
    struct {
        int x, y;
        BaseWindow* expected;
    } cases[] = {
        {115, 65, nullptr},  // a only (filled in below)
        {145, 65, nullptr},  // a and b overlap: b, added later
        {105, 55, nullptr},  // panel, on none of its children
        {50, 20, nullptr},   // empty space: nothing
        {300, 150, nullptr}, // right/bottom edges are outside
    };
    // The widget pointers exist only after SetUp, so the expected values are filled in here.
    cases[0].expected = a;
    cases[1].expected = b;
    cases[2].expected = panel;
    for (const auto& c : cases)
        EXPECT_EQ(manager.Root()->FindAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(TreeFixture, PressAtRemembersTheWidgetUnderThePointer)
{
    // (145,65) lies over both a and b; b, the later sibling, is remembered, and the panel's claim
    // makes PressAt return true.
    EXPECT_TRUE(manager.PressAt(145, 65));
    EXPECT_EQ(manager.PressedWidget(), b);

    // Empty space: nothing pressed, and nobody claims the press.
    EXPECT_FALSE(manager.PressAt(10, 10));
    EXPECT_EQ(manager.PressedWidget(), nullptr);

    // On the panel but none of its children: the panel claims it.
    EXPECT_TRUE(manager.PressAt(250, 120));
    EXPECT_EQ(manager.PressedWidget(), panel);
}

TEST(WidgetTree, TheLastReferenceDestroysAndTreesGoWithTheirRoot)
{
    std::vector<std::string> log;
    {
        Manager manager;
        auto* panel = new Probe(log, "panel", 0, 0, 10, 10);
        auto* child = new Probe(log, "child", 0, 0, 5, 5);
        manager.Root()->AddChild(panel);
        panel->AddChild(child);
        EXPECT_EQ(child->Parent(), panel);
        EXPECT_EQ(child->RefCount(), 1);
        // (1,1) hits the child, which spans 0–5. Pressing empty space at (100,100) drops the
        // manager's reference again.
        manager.PressAt(1, 1);  // the manager holds the child too now
        EXPECT_EQ(child->RefCount(), 2);
        manager.PressAt(100, 100);
        EXPECT_EQ(child->RefCount(), 1);
        quGUI::Ref<BaseWindow> keep(panel);
        // Assigning the widget a Ref already holds must keep the count at 2, not release and free
        // it first.
        keep = panel;  // re-storing the same widget must not destroy it
        EXPECT_EQ(panel->RefCount(), 2);
        log.clear();
    }
    // The panel's own destructor logs before its child is released, so the parent line comes
    // first.
    const std::vector<std::string> expected = {"panel destroyed", "child destroyed"};
    EXPECT_EQ(log, expected);
}
