// The class factory and the module's init/exit counting, without loading the bundle.

#include <gtest/gtest.h>

#include <cstring>

#include "sdk/class_ids.h"
#include "entry/module_entry.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "base/source/fstring.h"

using namespace Steinberg;

namespace {

// The hook functions take no arguments, so they report through these two counters. Nothing resets
// them, and the later expectations carry on from the earlier ones: the init hook reaches 1, then
// 2.
int gInitRuns = 0;
int gExitRuns = 0;
bool countInit() { ++gInitRuns; return true; }
bool countExit() { ++gExitRuns; return true; }

// The steps depend on their order and on a module count of zero at the start, because the first
// check is an exit that has to be refused. The hooks stay registered after the test.
TEST(ModuleEntry, CountsInitAndExitAndRunsHooksAtTheEdges) {
  ASSERT_TRUE(riser::addModuleInitHook(countInit));
  ASSERT_TRUE(riser::addModuleExitHook(countExit));

  EXPECT_FALSE(riser::moduleExit()) << "exit without init";
  EXPECT_EQ(gExitRuns, 0);

  // Two inits take the count to 2. The first exit brings it to 1 and runs no hook, the second
  // brings it to 0 and runs the exit hook once.
  EXPECT_TRUE(riser::moduleInit());
  EXPECT_TRUE(riser::moduleInit());
  EXPECT_EQ(gInitRuns, 1) << "init hooks run on the first call only";
  EXPECT_TRUE(riser::moduleExit());
  EXPECT_EQ(gExitRuns, 0);
  EXPECT_TRUE(riser::moduleExit());
  EXPECT_EQ(gExitRuns, 1) << "exit hooks run when the count returns to zero";

  // A stray exit must not leave the counter off balance for the next load.
  EXPECT_FALSE(riser::moduleExit());
  // Had the refused exit taken the count to -1, this init would only bring it back to 0 and the
  // init hook would be missed. The 2 below shows that the count started from 0 again.
  EXPECT_TRUE(riser::moduleInit());
  EXPECT_EQ(gInitRuns, 2);
  EXPECT_TRUE(riser::moduleExit());
}

// Each getPluginFactory call adds a reference that its caller must release, even when the pointer
// is the same. The counts below hold only if no other test keeps a factory reference.
TEST(PluginFactory, IsOneObjectWhileReferenced) {
  IPluginFactory* first = riser::getPluginFactory();
  IPluginFactory* second = riser::getPluginFactory();
  EXPECT_EQ(first, second);
  // release returns the references left: two calls were made, so 1 and then 0.
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);

  // After the last release a new factory is made, never the deleted one handed out.
  IPluginFactory* again = riser::getPluginFactory();
  // The new factory may land at the old address, so the test does not compare the pointers but
  // uses the new object.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->countClasses(), 2);
  EXPECT_EQ(again->release(), 0u);
}

TEST(PluginFactory, DescribesTheVendorAndBothClasses) {
  IPluginFactory* factory = riser::getPluginFactory();
  PFactoryInfo info;
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Velkor Audio");
  EXPECT_EQ(info.flags, 16);

  IPluginFactory3* factory3 = nullptr;
  // A successful queryInterface adds a reference, which is why factory3 is released before the
  // factory's last release can return 0.
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)), kResultOk);
  ASSERT_EQ(factory3->countClasses(), 2);

  struct Expected {
    const FUID* cid;
    const char* category;
    const char* name;
    uint32 flags;
    const char* subCategories;
  };
  // Hosts store the class IDs in their projects: written out here, not taken from the code.
  const FUID processorCid(0xC8112129, 0x4050447F, 0xA26EFEF1, 0x13F5C01E);
  const FUID controllerCid(0x97324DB4, 0x9FBE494F, 0xAD1DD277, 0x3E8EB6D9);
  const Expected expected[] = {
      {&processorCid, "Audio Module Class", "Velkor Ascentra 1.1", 1, "Instrument|Synth"},
      {&controllerCid, "Component Controller Class", "Velkor Ascentra 1.1 Controller", 0, ""},
  };
  for (int32 i = 0; i < 2; ++i) {
    PClassInfo2 c;
    ASSERT_EQ(factory3->getClassInfo2(i, &c), kResultOk);
    // The class info holds the ID as 16 raw bytes, so it is turned back into an FUID before
    // comparing.
    EXPECT_TRUE(FUID::fromTUID(c.cid) == *expected[i].cid);
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c.category, expected[i].category);
    EXPECT_STREQ(c.name, expected[i].name);
    EXPECT_EQ(c.classFlags, expected[i].flags);
    EXPECT_STREQ(c.subCategories, expected[i].subCategories);
    EXPECT_STREQ(c.vendor, "");
    EXPECT_STREQ(c.version, "1.1.0");
    EXPECT_STREQ(c.sdkVersion, "VST 3.8.1");

    PClassInfoW w;
    ASSERT_EQ(factory3->getClassInfoUnicode(i, &w), kResultOk);
    // Name and version are UTF-16 in this struct and are compared through String, while the
    // subcategories stay 8-bit and can be compared directly.
    EXPECT_EQ(String(w.name), String(expected[i].name));
    EXPECT_EQ(String(w.version), String("1.1.0"));
    EXPECT_STREQ(w.subCategories, expected[i].subCategories);

    PClassInfo basic;
    ASSERT_EQ(factory3->getClassInfo(i, &basic), kResultOk);
    EXPECT_STREQ(basic.name, expected[i].name);
  }
  PClassInfo2 none;
  // With two classes the valid indexes are 0 and 1. The index is signed, so both 2 and -1 have to
  // be refused.
  EXPECT_NE(factory3->getClassInfo2(2, &none), kResultOk);
  EXPECT_NE(factory3->getClassInfo2(-1, &none), kResultOk);

  factory3->release();
  EXPECT_EQ(factory->release(), 0u);
}

TEST(PluginFactory, CreatesInstancesThroughTheAskedInterface) {
  IPluginFactory* factory = riser::getPluginFactory();
  TUID processorCid;
  TUID controllerCid;
  riser::kProcessorUID.toTUID(processorCid);
  riser::kControllerUID.toTUID(controllerCid);

  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(processorCid, Vst::IAudioProcessor::iid, &obj), kResultOk);
  // createInstance returns the pointer for the interface it was asked for, so the cast must name
  // that same interface.
  auto* processor = static_cast<Vst::IAudioProcessor*>(obj);
  EXPECT_EQ(processor->release(), 0u) << "the caller holds the only reference";

  ASSERT_EQ(factory->createInstance(controllerCid, Vst::IEditController::iid, &obj), kResultOk);
  EXPECT_EQ(static_cast<Vst::IEditController*>(obj)->release(), 0u);

  // An interface the class lacks: nothing is handed out and nothing leaks (the instance is freed).
  obj = reinterpret_cast<void*>(1);
  // The non-null marker in obj shows that createInstance clears the pointer itself when it fails.
  EXPECT_EQ(factory->createInstance(controllerCid, Vst::IAudioProcessor::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  TUID unknown = {};
  // An unregistered class gives the same result code as a missing interface, so the code alone
  // does not tell a caller which it was.
  EXPECT_EQ(factory->createInstance(unknown, FUnknown::iid, &obj), kNoInterface);
  // A count of 0 also shows that neither the created instances nor the failed calls left a
  // reference on the factory.
  EXPECT_EQ(factory->release(), 0u);
}

}  // namespace
