/*
 * Checks a converter that looks up a string key in a property map and returns the entry stored
 * there. The fixture holds one map with a text, a number and a null entry, and calls the converter
 * with a fixed target type and language. The tests keep three outcomes apart: the entry itself,
 * null without a failure, and a failure with a code. FailureOf turns the last into a value that a
 * table of cases can compare.
 */
#include "enumeration/general_property_value_converter.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/failure.h"
#include "platform/runtime/map_view.h"

namespace OrvaneTouchpad {
namespace {

using platform::Box;
using platform::ObjectPtr;

class GeneralPropertyValueConverterTest : public ::testing::Test {
 protected:
  // Throws what Convert throws.
  ObjectPtr Convert(const ObjectPtr& value, const ObjectPtr& parameter) {
    return converter.Convert(value, {"Object", platform::TypeKind::Metadata}, parameter, "en-US");
  }

  // Gives nullopt when Convert returns normally, which equals no expected code and so fails the
  // comparison. Exceptions of other types pass through and fail the test.
  std::optional<int32_t> FailureOf(const ObjectPtr& value, const ObjectPtr& parameter) {
    try {
      Convert(value, parameter);
    } catch (const platform::FailureException& e) {
      return e.Code();
    }
    return std::nullopt;
  }

  // Members are initialised in this order, and the map below copies these two pointers, so they
  // must come before it.
  ObjectPtr text = Box(std::string("Touchpad"));
  ObjectPtr number = Box(int32_t{7});
  ObjectPtr properties = std::make_shared<platform::MapView<std::string, ObjectPtr>>(
      std::map<std::string, ObjectPtr>{{"Name", text}, {"Count", number}, {"Nothing", nullptr}});
  GeneralPropertyValueConverter converter;
};

TEST_F(GeneralPropertyValueConverterTest, ReturnsTheEntryUnchanged) {
  EXPECT_EQ(Convert(properties, Box(std::string("Name"))), text);
  EXPECT_EQ(Convert(properties, Box(std::string("Count"))), number);
  // A key that is present with a null entry gives null, whereas an unknown key fails with
  // kOutOfBounds.
  EXPECT_EQ(Convert(properties, Box(std::string("Nothing"))), nullptr);
}

// The key is looked at first: a value that is no map gives null here, but fails with kInvalidCast
// once there is a key to look up.
TEST_F(GeneralPropertyValueConverterTest, NoKeyOrNoMapGivesNull) {
  const ObjectPtr notAMap = Box(int32_t{1});
  EXPECT_EQ(Convert(notAMap, nullptr), nullptr) << "absent key: the value is not looked at";
  EXPECT_EQ(Convert(notAMap, Box(std::string())), nullptr) << "empty key: the value is not looked at";
  EXPECT_EQ(Convert(nullptr, Box(std::string("Name"))), nullptr) << "absent map";
}

TEST_F(GeneralPropertyValueConverterTest, FailuresCarryTheirCodes) {
  struct Case {
    const char* what;
    ObjectPtr value;
    ObjectPtr parameter;
    int32_t code;
  };
  const Case cases[] = {
      {"key not a string", properties, Box(int32_t{1}), platform::failure::kInvalidCast},
      {"value not a map", Box(std::string("x")), Box(std::string("Name")), platform::failure::kInvalidCast},
      {"unknown key", properties, Box(std::string("Missing")), platform::failure::kOutOfBounds},
      {"key differs in case", properties, Box(std::string("name")), platform::failure::kOutOfBounds},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.value, c.parameter), c.code) << c.what;
}

TEST_F(GeneralPropertyValueConverterTest, ConvertBackAlwaysFails) {
  try {
    converter.ConvertBack(text, {"String", platform::TypeKind::Metadata}, Box(std::string("Name")), "");
    FAIL() << "converted back";
  } catch (const platform::FailureException& e) {
    EXPECT_EQ(e.Code(), platform::failure::kNotImplemented);
  }
}

}  // namespace
}  // namespace OrvaneTouchpad
