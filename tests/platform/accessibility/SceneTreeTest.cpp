// SPDX-License-Identifier: MIT
/*
 * What the accessibility module makes of a scene, before any ATK: items in
 * reading order (the panel's two columns of check boxes row by row), their
 * names and states, and what a tool is told when one scene follows
 * another, in the order a screen reader needs it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SceneTree.h>


using namespace BPrivate;


namespace {


SceneItem
Item(uint32 token, int32 kind, const char* label, BRect frame, int32 parent = -1)
{
	SceneItem item;
	item.token = token;
	item.kind = kind;
	item.label = label;
	item.frame = frame;
	item.parent = parent;
	item.focusable = kind != kSceneBox;
	return item;
}


// The panel's window as the kit describes it: "Enable Tavrel", the box
// with its check boxes in the order they were added (the left column,
// then the right), the slider.
WindowScene
PanelScene()
{
	WindowScene scene;
	scene.title = "Tavrel Settings";
	scene.active = true;
	scene.bounds = BRect(0, 0, 171, 178);
	scene.items.push_back(Item(1, kSceneCheckBox, "Enable Tavrel",
		BRect(10, 5, 99, 23)));
	scene.items.back().focused = true;
	scene.items.back().value = 1;
	scene.items.push_back(Item(2, kSceneBox, "Toggle Keys", BRect(10, 33, 161, 116)));
	scene.items.push_back(Item(3, kSceneCheckBox, "Shift", BRect(20, 48, 65, 66), 1));
	scene.items.push_back(Item(4, kSceneCheckBox, "Control", BRect(20, 68, 78, 86), 1));
	scene.items.push_back(Item(5, kSceneCheckBox, "Command", BRect(20, 88, 93, 106), 1));
	scene.items.push_back(Item(6, kSceneCheckBox, "Option", BRect(96, 48, 151, 66), 1));
	scene.items.back().value = 1;
	scene.items.push_back(Item(7, kSceneCheckBox, "Menu", BRect(96, 68, 145, 86), 1));
	SceneItem slider = Item(8, kSceneSlider, "Acceleration Factor",
		BRect(10, 126, 159, 178));
	slider.minimum = 0;
	slider.maximum = 40;
	slider.value = 20;
	slider.step = 10;
	slider.minLabel = "Mix";
	slider.maxLabel = "Max";
	scene.items.push_back(slider);
	return scene;
}


std::vector<std::string>
Names(const SceneTree& tree, uint32 parent)
{
	std::vector<std::string> names;
	for (uint32 token : tree.ChildrenOf(parent))
		names.push_back(tree.Find(token)->name);
	return names;
}


SceneItem&
Named(WindowScene& scene, const std::string& label)
{
	for (SceneItem& item : scene.items) {
		if (item.label == label)
			return item;
	}
	ADD_FAILURE() << "no item " << label;
	return scene.items[0];
}


// A change as the tests write it: kind, token, state or announced.
struct Told {
	int32	kind;
	uint32	token;
	bool	flag;

	bool operator==(const Told& other) const
	{
		return kind == other.kind && token == other.token && flag == other.flag;
	}
};


std::ostream&
operator<<(std::ostream& out, const Told& told)
{
	return out << "{" << told.kind << ", " << told.token << ", " << told.flag << "}";
}


std::vector<Told>
Changes(const WindowScene& before, const WindowScene& after)
{
	std::vector<Told> told;
	for (const TreeChange& change : SceneTree(before).ChangesTo(SceneTree(after))) {
		bool flag = change.kind == kItemAdded || change.kind == kItemRemoved
			? change.announced : change.state;
		told.push_back({change.kind, change.token, flag});
	}
	return told;
}


}	// namespace


TEST(SceneTreeTest, TwoColumnsReadRowByRow)
{
	SceneTree tree(PanelScene());
	EXPECT_EQ(Names(tree, 0), (std::vector<std::string>{"Enable Tavrel",
		"Toggle Keys", "Acceleration Factor"}));
	EXPECT_EQ(Names(tree, 2), (std::vector<std::string>{"Shift", "Option",
		"Control", "Menu", "Command"}));
	EXPECT_EQ(tree.IndexOf(7), 3);
	EXPECT_EQ(tree.Find(7)->parent, 2u);
	EXPECT_EQ(tree.IndexOf(99), -1);
}


TEST(SceneTreeTest, RowsAreWhatTheEyeTakesForOne)
{
	// Frames: a row of three whose tops differ by a few units, a tall item
	// beside two short ones, and one below them all.
	struct Case {
		const char*				what;
		std::vector<BRect>		frames;
		std::vector<uint32>		order;
	} cases[] = {
		{"ragged tops", {BRect(100, 12, 150, 30), BRect(0, 10, 50, 28),
			BRect(50, 14, 90, 32)}, {2, 3, 1}},
		{"a tall item and two beside it", {BRect(0, 0, 40, 100),
			BRect(50, 0, 90, 20), BRect(50, 60, 90, 80)}, {1, 2, 3}},
		{"one below the rest", {BRect(0, 40, 40, 60), BRect(0, 0, 40, 20),
			BRect(50, 0, 90, 20)}, {2, 3, 1}},
		{"a column", {BRect(0, 40, 40, 60), BRect(0, 0, 40, 20),
			BRect(0, 20, 40, 39)}, {2, 3, 1}},
	};
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.what);
		std::map<uint32, AccessibleItem> items;
		std::vector<uint32> tokens;
		for (size_t i = 0; i < testCase.frames.size(); i++) {
			AccessibleItem item;
			item.token = (uint32)i + 1;
			item.frame = testCase.frames[i];
			items[item.token] = item;
			tokens.push_back(item.token);
		}
		sort_reading_order(tokens, items);
		EXPECT_EQ(tokens, testCase.order);
	}
}


TEST(SceneTreeTest, ItemsSayWhatTheControlsShow)
{
	WindowScene scene = PanelScene();
	Named(scene, "Shift").enabled = false;
	// Tokens that are not there, or there twice, are none a tool can use.
	scene.items.push_back(Item(0, kSceneCheckBox, "No token", BRect(0, 0, 9, 9)));
	scene.items.push_back(Item(3, kSceneCheckBox, "Shift again", BRect(0, 0, 9, 9)));
	SceneTree tree(scene);

	const AccessibleItem* slider = tree.Find(8);
	ASSERT_NE(slider, nullptr);
	EXPECT_EQ(slider->description, "Mix to Max");
	EXPECT_EQ(slider->value, 20);
	EXPECT_EQ(slider->maximum, 40);
	EXPECT_EQ(slider->step, 10);
	EXPECT_TRUE(tree.Find(1)->checked);
	EXPECT_TRUE(tree.Find(1)->focused);
	EXPECT_FALSE(tree.Find(3)->checked);
	EXPECT_FALSE(tree.Find(3)->enabled);
	EXPECT_EQ(tree.Find(3)->name, "Shift");
	EXPECT_TRUE(tree.Find(6)->checked);
	EXPECT_FALSE(tree.Find(2)->focusable);
	EXPECT_EQ(tree.ChildrenOf(0).size(), 3u);
	EXPECT_EQ(tree.Title(), "Tavrel Settings");

	// The focus view of a window that is not active has no keys to take.
	scene.active = false;
	EXPECT_FALSE(SceneTree(scene).Find(1)->focused);

	EXPECT_EQ(tree.ChildAt(0, BPoint(20, 10)), 1u);
	EXPECT_EQ(tree.ChildAt(0, BPoint(100, 70)), 2u);
	EXPECT_EQ(tree.ChildAt(2, BPoint(100, 70)), 7u);
	EXPECT_EQ(tree.ChildAt(0, BPoint(165, 2)), 0u);
}


TEST(SceneTreeTest, ChangesAreToldInTheOrderAToolNeeds)
{
	struct Case {
		const char*							what;
		std::function<void(WindowScene&)>	change;
		std::vector<Told>					told;
	} cases[] = {
		{"nothing", [](WindowScene&) {}, {}},
		{"the slider's bar moves: no news", [](WindowScene& scene) {
			Named(scene, "Acceleration Factor").bar = BRect(1, 2, 3, 4); }, {}},
		{"a check box cleared", [](WindowScene& scene) {
			Named(scene, "Option").value = 0; }, {{kItemChecked, 6, false}}},
		{"the slider set", [](WindowScene& scene) {
			Named(scene, "Acceleration Factor").value = 30; },
			{{kItemValueChanged, 8, true}}},
		{"the box disabled", [](WindowScene& scene) {
			Named(scene, "Shift").enabled = false;
			Named(scene, "Menu").enabled = false; },
			{{kItemEnabled, 3, false}, {kItemEnabled, 7, false}}},
		{"a label changed", [](WindowScene& scene) {
			Named(scene, "Menu").label = "Menu key"; },
			{{kItemNameChanged, 7, true}}},
		{"the focus moves on, even backwards in the scene", [](WindowScene& scene) {
			Named(scene, "Enable Tavrel").focused = false;
			Named(scene, "Shift").focused = true; },
			{{kItemFocused, 1, false}, {kItemFocused, 3, true}}},
		{"the window deactivated: its focus goes first", [](WindowScene& scene) {
			scene.active = false; },
			{{kItemFocused, 1, false}, {kWindowActiveChanged, 0, false}}},
		{"the window renamed", [](WindowScene& scene) { scene.title = "Other"; },
			{{kWindowTitleChanged, 0, false}}},
		{"the box hidden: its check boxes go first, the box alone is told",
			[](WindowScene& scene) {
				scene.items.erase(scene.items.begin() + 1, scene.items.begin() + 7);
				scene.items.back().parent = -1; },
			{{kItemRemoved, 7, false}, {kItemRemoved, 6, false},
				{kItemRemoved, 5, false}, {kItemRemoved, 4, false},
				{kItemRemoved, 3, false}, {kItemRemoved, 2, true}}},
		{"a check box added to the box", [](WindowScene& scene) {
			scene.items.insert(scene.items.begin() + 7,
				Item(9, kSceneCheckBox, "Caps", BRect(96, 88, 140, 106), 1)); },
			{{kItemAdded, 9, true}}},
		{"a check box moved out of the box: another item to a tool",
			[](WindowScene& scene) { Named(scene, "Menu").parent = -1; },
			{{kItemRemoved, 7, true}, {kItemAdded, 7, true}}},
	};
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.what);
		WindowScene after = PanelScene();
		testCase.change(after);
		EXPECT_EQ(Changes(PanelScene(), after), testCase.told);
	}

	// Activated with a focus view: the window first, then the focus.
	WindowScene inactive = PanelScene();
	inactive.active = false;
	EXPECT_EQ(Changes(inactive, PanelScene()), (std::vector<Told>{
		{kWindowActiveChanged, 0, true}, {kItemFocused, 1, true}}));

	// A new window: every item arrives, the top ones told; then its title,
	// its activation and its focus.
	std::vector<Told> told = Changes(WindowScene(), PanelScene());
	ASSERT_EQ(told.size(), 11u);
	EXPECT_EQ(told[0], (Told{kItemAdded, 1, true}));
	EXPECT_EQ(told[2], (Told{kItemAdded, 3, false}));
	EXPECT_EQ(told[8], (Told{kWindowTitleChanged, 0, false}));
	EXPECT_EQ(told[9], (Told{kWindowActiveChanged, 0, true}));
	EXPECT_EQ(told[10], (Told{kItemFocused, 1, true}));
}
