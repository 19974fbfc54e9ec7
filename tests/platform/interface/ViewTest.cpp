// SPDX-License-Identifier: MIT
/*
 * The view tree, the attach and detach order, geometry and resizing
 * modes, focus and coordinate conversion.
 */
#include <View.h>

#include <gtest/gtest.h>

#include <Window.h>

#include "InterfaceTestSupport.h"


using namespace InterfaceTest;


namespace {


// A window that is never shown: the test's thread holds its lock from
// construction on and deletes it with Quit().
class HiddenWindow {
public:
	// BRect's edges are both part of the area, so the default frame covers 300 by 200 pixels and
	// gives Bounds() of (0, 0, 299, 199).
	HiddenWindow(BRect frame = BRect(100, 100, 399, 299))
		:
		fWindow(new BWindow(frame, "View test", B_TITLED_WINDOW, 0))
	{
	}

	// A BWindow is destroyed by Quit(), not by delete, and the views still attached go with it. A
	// test must therefore delete only the views it has removed from the window.
	~HiddenWindow() { fWindow->Quit(); }

	BWindow* operator->() const { return fWindow; }
	BWindow* Get() const { return fWindow; }

private:
	BWindow*	fWindow;
};


TEST(ViewTest, AttachHooksRunParentsFirstThenAllAttachedBottomUp)
{
	Log log;
	HiddenWindow window;
	RecordingView* parent = new RecordingView(BRect(0, 0, 100, 100), "parent", log);
	RecordingView* first = new RecordingView(BRect(0, 0, 10, 10), "first", log);
	RecordingView* second = new RecordingView(BRect(0, 0, 10, 10), "second", log);
	RecordingView* inner = new RecordingView(BRect(0, 0, 5, 5), "inner", log);
	// The tree is put together before it meets the window, so that the single AddChild() on the
	// window below attaches all four views in one pass.
	parent->AddChild(first);
	parent->AddChild(second);
	first->AddChild(inner);
	EXPECT_TRUE(log.Entries().empty()) << "no hooks outside a window";

	window->AddChild(parent);

	// AttachedToWindow() walks down, a view before its children and one sibling's subtree before
	// the next: parent, first, inner, second. AllAttached() walks up, children before their
	// parent: inner, first, second, parent. A view can thus rely on its descendants being attached
	// by the time its own AllAttached() runs.
	std::vector<std::string> expected = {
		"parent: attached", "first: attached", "inner: attached",
		"second: attached", "inner: all-attached", "first: all-attached",
		"second: all-attached", "parent: all-attached",
	};
	EXPECT_EQ(log.Entries(), expected);
	EXPECT_EQ(inner->Window(), window.Get());
	EXPECT_EQ(inner->Looper(), window.Get());

	log.Clear();
	// Only the removed subtree hears of it, in the same pattern of down and then up; parent and
	// second stay in the window and log nothing.
	EXPECT_TRUE(parent->RemoveChild(first));
	expected = {"first: detached", "inner: detached", "inner: all-detached",
		"first: all-detached"};
	EXPECT_EQ(log.Entries(), expected);
	EXPECT_EQ(first->Window(), nullptr);
	EXPECT_EQ(inner->Window(), nullptr);
	EXPECT_EQ(first->Parent(), nullptr);
	EXPECT_EQ(parent->CountChildren(), 1);
	// RemoveChild() hands the view back to the caller. Deleting first also deletes inner, which is
	// still its child, while parent is left to the window.
	delete first;
}


TEST(ViewTest, AddChildAppendsOrInsertsBeforeASibling)
{
	Log log;
	// The parent lives on the stack and deletes the children it still has when the test ends, so
	// the children must come from the heap and must not be deleted twice.
	BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
	BView* a = new BView(BRect(), "a", B_FOLLOW_NONE, 0);
	BView* b = new BView(BRect(), "b", B_FOLLOW_NONE, 0);
	BView* c = new BView(BRect(), "c", B_FOLLOW_NONE, 0);
	parent.AddChild(a);
	parent.AddChild(c);
	// The second argument names the sibling to insert in front of: a, c becomes a, b, c.
	parent.AddChild(b, c);
	parent.AddChild(a);	// already a child: ignored
	parent.AddChild(&parent);	// its own child: ignored

	ASSERT_EQ(parent.CountChildren(), 3);
	EXPECT_EQ(parent.ChildAt(0), a);
	EXPECT_EQ(parent.ChildAt(1), b);
	EXPECT_EQ(parent.ChildAt(2), c);
	EXPECT_EQ(parent.ChildAt(3), nullptr);
	EXPECT_EQ(parent.ChildAt(-1), nullptr);
	EXPECT_EQ(a->NextSibling(), b);
	EXPECT_EQ(c->NextSibling(), nullptr);
	EXPECT_EQ(b->PreviousSibling(), a);
	EXPECT_EQ(b->Parent(), &parent);
	EXPECT_EQ(parent.FindView("c"), c);
	EXPECT_EQ(parent.FindView("none"), nullptr);

	EXPECT_TRUE(b->RemoveSelf());
	// After the first call b has no parent left, so a second removal reports failure instead of
	// touching the old siblings.
	EXPECT_FALSE(b->RemoveSelf());
	EXPECT_EQ(a->NextSibling(), c);
	delete b;

	// Deleting a child takes it out of its parent.
	delete a;
	EXPECT_EQ(parent.CountChildren(), 1);
	EXPECT_EQ(parent.ChildAt(0), c);
}


TEST(ViewTest, WindowFindsViewsThroughItsTopView)
{
	HiddenWindow window;
	BView* outer = new BView(BRect(0, 0, 50, 50), "outer", B_FOLLOW_NONE, 0);
	BView* deep = new BView(BRect(0, 0, 5, 5), "fEnabled", B_FOLLOW_NONE, 0);
	outer->AddChild(deep);
	window->AddChild(outer);

	EXPECT_EQ(window->FindView("fEnabled"), deep);
	// Only direct children count here: deep is a grandchild, which FindView() reaches but
	// CountChildren() leaves out.
	EXPECT_EQ(window->CountChildren(), 1);
	EXPECT_EQ(window->ChildAt(0), outer);
	EXPECT_EQ(outer->Parent(), nullptr) << "the top view is the window's own";
	EXPECT_TRUE(window->RemoveChild(outer));
	// The search must fail although deep still exists as a child of outer, because outer's subtree
	// no longer hangs below the window.
	EXPECT_EQ(window->FindView("fEnabled"), nullptr);
	delete outer;
}


TEST(ViewTest, GeometryChangesAtOnceOutsideAWindow)
{
	BView view(BRect(10, 5, 10, 10), "view", B_FOLLOW_NONE, 0);
	// Width is right minus left, so the frame from 10 to 10 has width 0 and the one from 5 to 10
	// has height 5. Bounds() starts at the view's own origin.
	EXPECT_EQ(view.Bounds(), BRect(0, 0, 0, 5));

	// ResizeTo() takes distances, not pixel counts: right becomes 10 + 80 = 90 and bottom 5 + 20 =
	// 25.
	view.ResizeTo(80, 20);
	EXPECT_EQ(view.Frame(), BRect(10, 5, 90, 25)) << "keeps its left-top";
	view.MoveTo(BPoint(30, 40));
	EXPECT_EQ(view.Frame(), BRect(30, 40, 110, 60));
	view.MoveBy(-5, 1);
	view.ResizeBy(1, -1);
	// The move gives (25, 41, 105, 61), then the resize shifts only the right and bottom edges, to
	// 106 and 60.
	EXPECT_EQ(view.Frame(), BRect(25, 41, 106, 60));
	EXPECT_EQ(view.Bounds(), BRect(0, 0, 81, 19));

	// BView's preferred size is whatever it is now.
	view.ResizeToPreferred();
	EXPECT_EQ(view.Frame(), BRect(25, 41, 106, 60));

	// Nonsense sizes leave the view usable.
	view.ResizeTo(-10, NAN);
	// One NAN drops the whole call: the width stays at 81 too, although -10 alone would have
	// changed it.
	EXPECT_EQ(view.Frame(), BRect(25, 41, 106, 60));
	view.ResizeTo(-10, 3);
	// A negative size counts as 0, so right falls back to 25, while the valid height gives 41 + 3
	// = 44.
	EXPECT_EQ(view.Frame(), BRect(25, 41, 25, 44));
}


// One resizing mode with the child's frame expected after the parent has grown.
struct ModeCase {
	const char*	what;
	uint32		mode;
	BRect		expected;
};


TEST(ViewTest, ResizingModesFollowTheParent)
{
	// The parent grows by 20 across and 10 down; the child starts at
	// (10, 10, 30, 30).
	const ModeCase cases[] = {
		{"none", B_FOLLOW_NONE, BRect(10, 10, 30, 30)},
		{"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 30, 30)},
		{"right", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(30, 10, 50, 30)},
		{"left right", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 50, 30)},
		{"h centre", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, BRect(20, 10, 40, 30)},
		{"bottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 20, 30, 40)},
		{"top bottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 30, 40)},
		{"v centre", B_FOLLOW_LEFT | B_FOLLOW_V_CENTER, BRect(10, 15, 30, 35)},
		{"all sides", B_FOLLOW_ALL_SIDES, BRect(10, 10, 50, 40)},
	};
	// Following one edge moves the child by the full growth, following both opposite edges
	// stretches it, and centring moves it by half. Across, the growth of 20 takes 10..30 to 30..50
	// for right, 10..50 for left right and 20..40 for centre; down, centring adds 10 / 2 = 5.
	for (const ModeCase& test : cases) {
		SCOPED_TRACE(test.what);
		BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
		BView* child = new BView(BRect(10, 10, 30, 30), "child", test.mode, 0);
		BView* grandchild = new BView(BRect(0, 0, 20, 20), "grandchild",
			B_FOLLOW_ALL_SIDES, 0);
		// The grandchild starts out filling the child exactly and follows all sides, so it must
		// equal the child's bounds after any resize. For "left right" both end up as (0, 0, 40,
		// 20).
		child->AddChild(grandchild);
		parent.AddChild(child);

		parent.ResizeBy(20, 10);
		EXPECT_EQ(child->Frame(), test.expected);
		// The child's own children follow the child in turn.
		EXPECT_EQ(grandchild->Frame(), child->Bounds());

		// Shrinking by the same amount must bring back the first frame, so no mode may lose or
		// gain anything on the way.
		parent.ResizeBy(-20, -10);
		EXPECT_EQ(child->Frame(), BRect(10, 10, 30, 30));
	}
}


TEST(ViewTest, FrameEventsOnlyWithTheFlagAndInAWindow)
{
	Log log;
	HiddenWindow window;
	RecordingView* withEvents = new RecordingView(BRect(0, 0, 10, 10), "with",
		log, B_FRAME_EVENTS);
	RecordingView* without = new RecordingView(BRect(0, 0, 10, 10), "without",
		log, 0);
	window->AddChild(withEvents);
	window->AddChild(without);
	// Adding the views has already logged their attach hooks, which would get in the way of the
	// exact comparison below.
	log.Clear();

	withEvents->MoveTo(5, 6);
	withEvents->ResizeTo(20, 30);
	without->MoveTo(5, 6);
	without->ResizeTo(20, 30);
	withEvents->ResizeTo(20, 30);	// no change, no event

	// The window has no thread of its own yet, so the hooks run inside the calls and the log can
	// be read without waiting.
	std::vector<std::string> expected = {"with: moved 5,6", "with: resized 20,30"};
	EXPECT_EQ(log.Entries(), expected);
}


TEST(ViewTest, FocusNeedsAWindowAndMovesFromTheOldView)
{
	Log log;
	HiddenWindow window;
	RecordingView* a = new RecordingView(BRect(0, 0, 10, 10), "a", log);
	RecordingView* b = new RecordingView(BRect(0, 20, 10, 30), "b", log);

	a->MakeFocus(true);
	EXPECT_FALSE(a->IsFocus()) << "no effect before it is in a window";

	window->AddChild(a);
	window->AddChild(b);
	log.Clear();
	a->MakeFocus(true);
	b->MakeFocus(true);
	EXPECT_EQ(window->CurrentFocus(), b);
	EXPECT_FALSE(a->IsFocus());
	// The old focus view hears of its loss before the new one hears of its gain, so two views
	// never both believe they have the focus.
	std::vector<std::string> expected = {"a: focus", "a: unfocus", "b: focus"};
	EXPECT_EQ(log.Entries(), expected);

	// A focus view that leaves the window leaves no dangling focus.
	window->RemoveChild(b);
	// The focus does not go back to a, which had it before; the window simply has none.
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	delete b;
}


TEST(ViewTest, ConvertsBetweenViewParentAndScreen)
{
	HiddenWindow window(BRect(100, 200, 399, 399));
	BView* parent = new BView(BRect(10, 20, 110, 120), "parent", B_FOLLOW_NONE, 0);
	BView* child = new BView(BRect(5, 5, 50, 50), "child", B_FOLLOW_NONE, 0);
	parent->AddChild(child);
	window->AddChild(parent);

	// Each level adds its left-top: 1 + 5 + 10 + 100 = 116 across and 1 + 5 + 20 + 200 = 226 down.
	EXPECT_EQ(child->ConvertToScreen(BPoint(1, 1)), BPoint(116, 226));
	EXPECT_EQ(child->ConvertFromScreen(BPoint(116, 226)), BPoint(1, 1));
	EXPECT_EQ(child->ConvertToParent(BPoint(0, 0)), BPoint(5, 5));
	EXPECT_EQ(child->ConvertFromParent(BPoint(5, 5)), BPoint(0, 0));
	EXPECT_EQ(child->ConvertToScreen(child->Bounds()), BRect(115, 225, 160, 270));

	// Conversion must use the window's present position: with the window at the origin only 5 + 10
	// = 15 and 5 + 20 = 25 remain.
	window->MoveTo(0, 0);
	EXPECT_EQ(child->ConvertToScreen(BPoint(0, 0)), BPoint(15, 25));
}


TEST(ViewTest, HiddenViewsAndTheirChildrenCountAsHidden)
{
	BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
	BView* child = new BView(BRect(0, 0, 10, 10), "child", B_FOLLOW_NONE, 0);
	parent.AddChild(child);

	EXPECT_FALSE(child->IsHidden());
	parent.Hide();
	EXPECT_TRUE(child->IsHidden());
	// Two Hide() calls need two Show() calls: after the first Show() one Hide() is still open. The
	// child was never hidden itself and only mirrors its parent.
	parent.Hide();
	parent.Show();
	EXPECT_TRUE(parent.IsHidden()) << "Hide and Show nest";
	parent.Show();
	EXPECT_FALSE(child->IsHidden());
}


}	// namespace
