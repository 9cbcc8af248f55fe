/*
 * Exercises the bindable wrapper around a device record: getters, updates, the glyph image and
 * change notifications. Work for the UI goes to a dispatcher the test pumps by hand, so the state
 * can be checked both before and after queued work runs. Creation queues a glyph load; an accepted
 * update queues six property names and then another load, which adds a seventh name if it
 * succeeds. A test that cares only about an update therefore pumps once before it starts
 * listening.
 */
#include "enumeration/device_information_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "test_page.h"
#include "testing/headless/manual_dispatcher.h"

namespace OrvaneTouchpad {
namespace {

using platform::Box;
using platform::DeviceInformation;
using platform::DeviceInformationUpdate;
using Kind = platform::DeviceInformationKind;

// The page's UI thread is this test's thread, pumped by hand.
class DeviceInformationDisplayTest : public ::testing::Test {
 protected:
  // The wrapper reaches the UI thread through this global pointer, so it must be set before a
  // display is created.
  void SetUp() override { test_page::dispatcher = &ui; }
  void TearDown() override {
    // The dispatcher is a member of the fixture, and the global pointer would outlive it.
    test_page::dispatcher = nullptr;
    std::filesystem::remove_all(folder);
  }

  // The id is fixed at dev-1, so an update has to carry that id to be accepted. The pairing flags
  // are, in order, can pair and is paired.
  std::shared_ptr<DeviceInformation> Record(Kind kind = Kind::DeviceInterface, platform::DevicePropertyMap props = {},
                                            platform::DeviceInformationPairing pairing = {}) {
    return std::make_shared<DeviceInformation>("dev-1", "Touchpad", kind, std::move(props), pairing);
  }

  // Records what PropertyChanged raises, and on which thread.
  void Listen(const std::shared_ptr<DeviceInformationDisplay>& display) {
    // A raw pointer: the display owns this handler.
    display->PropertyChanged.Add([this, expected = display.get()](platform::ObjectPtr sender, auto args) {
      EXPECT_EQ(sender.get(), expected);
      // uiThread is the thread that built the fixture, so a handler run directly on a worker would
      // fail here.
      EXPECT_EQ(std::this_thread::get_id(), uiThread);
      raised.push_back(args->PropertyName());
    });
  }

  // Creates the folder on first use, and writes in binary mode so that the bytes read back are the
  // ones given.
  std::string GlyphFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    auto path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // The glyph's path travels as an ordinary device property.
  platform::DevicePropertyMap WithGlyph(const std::string& path) {
    return {{std::string(platform::kGlyphPathProperty), Box(path)}};
  }

  platform::headless::ManualDispatcher ui;
  std::thread::id uiThread = std::this_thread::get_id();
  // Names in the order raised, from every display passed to Listen in the test.
  std::vector<std::string> raised;
  // The test's name is part of the path, so two tests of this fixture do not share a folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("orvane-glyph-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(DeviceInformationDisplayTest, GettersReadTheRecord) {
  auto record = Record(Kind::AssociationEndpoint, {{"Enabled", Box(std::string("yes"))}}, {true, false});
  auto display = DeviceInformationDisplay::Create(record);
  EXPECT_EQ(display->Kind(), Kind::AssociationEndpoint);
  EXPECT_EQ(display->KindString(), "AssociationEndpoint");
  EXPECT_EQ(display->Id(), "dev-1");
  EXPECT_EQ(display->Name(), "Touchpad");
  EXPECT_EQ(display->CanPair(), "True");
  EXPECT_EQ(display->IsPaired(), "False");
  // Compares pointers: the wrapper hands back the very record it was given.
  EXPECT_EQ(display->DeviceInfo(), record);
  EXPECT_EQ(display->Properties()->Lookup("Enabled")->ToString(), "yes");
}

TEST_F(DeviceInformationDisplayTest, KindStringNamesKnownKindsOnly) {
  struct Case {
    Kind kind;
    const char* text;
  };
  // Unknown and a number outside the enumeration, 42, both give empty text instead of an error.
  const Case cases[] = {
      {Kind::Unknown, ""},
      {Kind::DeviceInterface, "DeviceInterface"},
      {Kind::DeviceContainer, "DeviceContainer"},
      {Kind::Device, "Device"},
      {Kind::DeviceInterfaceClass, "DeviceInterfaceClass"},
      {Kind::AssociationEndpoint, "AssociationEndpoint"},
      {Kind::AssociationEndpointContainer, "AssociationEndpointContainer"},
      {Kind::AssociationEndpointService, "AssociationEndpointService"},
      {static_cast<Kind>(42), ""},
  };
  for (auto [kind, text] : cases)
    EXPECT_EQ(DeviceInformationDisplay::Create(Record(kind))->KindString(), text) << static_cast<int>(kind);
}

TEST_F(DeviceInformationDisplayTest, PairingReadsAsText) {
  // The flags are the reverse of those in the getter test, so swapped getters or a constant answer
  // would be noticed.
  auto display = DeviceInformationDisplay::Create(Record(Kind::Device, {}, {false, true}));
  EXPECT_EQ(display->CanPair(), "False");
  EXPECT_EQ(display->IsPaired(), "True");
}

TEST_F(DeviceInformationDisplayTest, GlyphArrivesAfterConstructionThenNotifies) {
  auto display = DeviceInformationDisplay::Create(Record());
  // Listening after creation is early enough, because the load's notification waits in the queue
  // until the pump runs.
  Listen(display);
  EXPECT_EQ(display->GlyphBitmapImage(), nullptr);
  ui.RunPending();
  ASSERT_NE(display->GlyphBitmapImage(), nullptr);
  const auto& source = display->GlyphBitmapImage()->Source();
  ASSERT_NE(source, nullptr);
  // The record names no glyph file, so this image is the fallback, an SVG.
  EXPECT_EQ(source->ContentType(), "image/svg+xml");
  EXPECT_EQ(raised, std::vector<std::string>{"GlyphBitmapImage"});
}

TEST_F(DeviceInformationDisplayTest, GlyphComesFromTheRecordsGlyphFile) {
  // The bytes are no real picture; they only have to reach the image source unchanged.
  auto display = DeviceInformationDisplay::Create(Record(Kind::Device, WithGlyph(GlyphFile("pad.png", "PNGDATA"))));
  ui.RunPending();
  ASSERT_NE(display->GlyphBitmapImage(), nullptr);
  const auto& bytes = display->GlyphBitmapImage()->Source()->Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "PNGDATA");
}

TEST_F(DeviceInformationDisplayTest, UpdateNotifiesSixPropertiesInOrderThenTheGlyph) {
  auto display = DeviceInformationDisplay::Create(Record());
  // Drains the load queued by creation, so that only the update's names are recorded.
  ui.RunPending();
  Listen(display);
  display->Update(DeviceInformationUpdate("dev-1", {{"Enabled", Box(std::string("no"))}}));
  EXPECT_TRUE(raised.empty()) << "raised before the UI thread ran";
  ui.RunPending();
  // The glyph comes last because its notification follows a load, while the other six are raised
  // without waiting for one.
  const std::vector<std::string> expected = {
      "Kind", "Id", "Name", "DeviceInfo", "CanPair", "IsPaired", "GlyphBitmapImage"};
  EXPECT_EQ(raised, expected);
  EXPECT_EQ(display->Properties()->Lookup("Enabled")->ToString(), "no");
}

TEST_F(DeviceInformationDisplayTest, UpdateOfAnotherDeviceChangesAndNotifiesNothing) {
  auto display = DeviceInformationDisplay::Create(Record(Kind::Device, {{"Enabled", Box(std::string("yes"))}}));
  ui.RunPending();
  Listen(display);
  try {
    display->Update(DeviceInformationUpdate("dev-2", {{"Enabled", Box(std::string("no"))}}));
    // FAIL leaves the test at once, so the checks after the catch run only when the update was
    // refused.
    FAIL() << "applied another device's update";
  } catch (const platform::FailureException& e) {
    EXPECT_EQ(e.Code(), platform::failure::kInvalidArgument);
  }
  // Zero tasks run shows that the refusal came before anything was queued.
  EXPECT_EQ(ui.RunPending(), 0u);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(display->Properties()->Lookup("Enabled")->ToString(), "yes");
}

TEST_F(DeviceInformationDisplayTest, UpdateRemovesPropertiesGivenAsNull) {
  auto display = DeviceInformationDisplay::Create(Record(Kind::Device, {{"Enabled", Box(std::string("yes"))}}));
  display->Update(DeviceInformationUpdate("dev-1", {{"Enabled", nullptr}}));
  // The removal is visible without pumping: an update changes the record at once, and only the
  // notifications wait.
  EXPECT_FALSE(display->Properties()->HasKey("Enabled"));
}

TEST_F(DeviceInformationDisplayTest, NotificationsFromAnotherThreadAreRaisedOnTheUiThread) {
  auto display = DeviceInformationDisplay::Create(Record());
  ui.RunPending();
  Listen(display);
  std::thread worker([&] { display->Update(DeviceInformationUpdate("dev-1", {})); });
  // Joining first means Update has returned, so an empty list cannot just mean that the worker had
  // not started.
  worker.join();
  EXPECT_TRUE(raised.empty());
  // Seven is the six property names plus the glyph.
  ASSERT_TRUE(ui.RunUntil([&] { return raised.size() == 7; }));
}

TEST_F(DeviceInformationDisplayTest, LateSubscriberReceivesANotificationQueuedBeforeIt) {
  auto display = DeviceInformationDisplay::Create(Record());
  ui.RunPending();
  display->Update(DeviceInformationUpdate("dev-1", {}));
  // Subscribes after the names were queued but before they are raised. All seven arrive, so the
  // handlers are looked up at raising time, not at queuing time.
  Listen(display);
  ui.RunPending();
  EXPECT_EQ(raised.size(), 7u);
}

TEST_F(DeviceInformationDisplayTest, QueuedNotificationsKeepTheWrapperAlive) {
  std::weak_ptr<DeviceInformationDisplay> weak;
  std::vector<std::string> names;
  {
    auto display = DeviceInformationDisplay::Create(Record());
    weak = display;
    // The handler captures no pointer to the display; an owning one would form a cycle, and the
    // display would never expire.
    display->PropertyChanged.Add([&](platform::ObjectPtr, auto args) { names.push_back(args->PropertyName()); });
    display->Update(DeviceInformationUpdate("dev-1", {}));
  }
  // The local pointer is gone, so the queued work is what still holds the display.
  EXPECT_FALSE(weak.expired());
  ui.RunPending();
  EXPECT_EQ(names.size(), 8u) << "the construction glyph, six names, the update glyph";
  // Once the queue has run, nothing may keep the display alive.
  EXPECT_TRUE(weak.expired());
}

TEST_F(DeviceInformationDisplayTest, SetterNotifiesNothingAndAPendingLoadOverwritesIt) {
  auto display = DeviceInformationDisplay::Create(Record());
  Listen(display);
  auto mine = std::make_shared<platform::BitmapImage>();
  // The load queued by creation is still pending here. The image set now shows at once and
  // silently, then the pump replaces it, which accounts for the single notification expected
  // below.
  display->SetGlyphBitmapImage(mine);
  EXPECT_EQ(display->GlyphBitmapImage(), mine);
  ui.RunPending();
  EXPECT_NE(display->GlyphBitmapImage(), mine);
  EXPECT_NE(display->GlyphBitmapImage(), nullptr);
  EXPECT_EQ(raised, std::vector<std::string>{"GlyphBitmapImage"});
}

TEST_F(DeviceInformationDisplayTest, GlyphThatCannotBeLoadedLeavesTheImageAsItWas) {
  struct Case {
    const char* what;
    std::string path;
  };
  // The first path is never created, and the second file exists but holds no bytes.
  const Case cases[] = {
      {"missing file", (folder / "missing.svg").string()},
      {"empty file", GlyphFile("empty.svg", "")},
  };
  for (const auto& c : cases) {
    // The list is shared by both cases; without clearing, the second would count 12 names instead
    // of 6.
    raised.clear();
    auto display = DeviceInformationDisplay::Create(Record(Kind::Device, WithGlyph(c.path)));
    Listen(display);
    auto before = std::make_shared<platform::BitmapImage>();
    // Set before the pump, so the loads from both creation and the update run against this image,
    // and neither may replace it.
    display->SetGlyphBitmapImage(before);
    display->Update(DeviceInformationUpdate("dev-1", {}));
    ui.RunPending();
    EXPECT_EQ(display->GlyphBitmapImage(), before) << c.what;
    EXPECT_EQ(raised.size(), 6u) << c.what << ": no glyph notification";
  }
}

TEST_F(DeviceInformationDisplayTest, WithoutAPageNothingIsRaised) {
  // Undoes SetUp before the display is created, so creation and update both find no UI thread to
  // queue on.
  test_page::dispatcher = nullptr;
  auto display = DeviceInformationDisplay::Create(Record());
  Listen(display);
  display->Update(DeviceInformationUpdate("dev-1", {}));
  EXPECT_EQ(ui.QueuedCount(), 0u);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(display->GlyphBitmapImage(), nullptr);
}

TEST_F(DeviceInformationDisplayTest, NullRecordIsRefused) {
  try {
    // The refusal must come at creation, not at the first getter.
    DeviceInformationDisplay::Create(nullptr);
    FAIL() << "wrapped nothing";
  } catch (const platform::FailureException& e) {
    EXPECT_EQ(e.Code(), platform::failure::kNullReference);
  }
}

}  // namespace
}  // namespace OrvaneTouchpad
